#include "app/local_file_url.h"

#include <QByteArray>
#include <QUrl>

#include "platform/text_codec.h"

std::wstring LocalFilePathOfUrl(const QUrl& url) {
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  std::wstring path = platform::DecodePath(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  // A file on another host ("file://server/share/x") keeps the host, as toLocalFile does.
  if (!url.host().isEmpty()) path = L"//" + url.host().toStdWString() + path;
  return path;
}
