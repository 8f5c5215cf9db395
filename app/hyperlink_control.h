#pragma once
// A static text that looks and acts like a web link: blue, underlined, a hand cursor, and a
// left click hands its target (a web or "mailto:" address) to the desktop through UiServices.
#include <QWidget>
#include <string>

class CHyperlink : public QWidget {
  Q_OBJECT

 public:
  // Text flags of the drawing: left and top (the main window) or centred (the About dialog).
  enum TextFlags : int { kLeftTop = 0, kCentred = 1 };

  explicit CHyperlink(QWidget* parent = nullptr);

  void SetTarget(const std::wstring& target) { m_target = target; }
  const std::wstring& Target() const { return m_target; }
  void SetTextFlags(int flags);
  int TextFlags() const { return m_textFlags; }
  void SetText(const QString& text);
  const QString& Text() const { return m_text; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::wstring m_target;
  int m_textFlags = kLeftTop;
  QString m_text;
};
