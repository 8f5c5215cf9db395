#pragma once
// The path of a dropped file: a "file:" address keeps the bytes of a name as percent escapes,
// which QUrl::toLocalFile would decode as UTF-8 and so lose for names that are not UTF-8.
#include <string>

class QUrl;

// The local path of a "file:" address with every byte of the name kept (platform::DecodePath).
std::wstring LocalFilePathOfUrl(const QUrl& url);
