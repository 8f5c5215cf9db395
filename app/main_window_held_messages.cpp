// The message boxes of a batch of loads, held until the window shows the batch's tabs.
#include "app/main_window.h"

CSeriographDlg::HeldMessages::HeldMessages(CSeriographDlg& window) : window_(window) {
  if (window_.m_messageHoldDepth++ > 0) return;
  window_.m_sinkBeforeHold = &platform::CurrentMessageSink();
  platform::SetMessageSink(&window_.m_heldMessages);
}

CSeriographDlg::HeldMessages::~HeldMessages() {
  if (--window_.m_messageHoldDepth > 0) return;
  platform::MessageSink& sink = *window_.m_sinkBeforeHold;
  platform::SetMessageSink(&sink);
  if (window_.m_heldMessages.KeptCount() == 0) return;
  // Drawn now, not at the next pass of the event loop: the first box's own loop would come first.
  if (window_.isVisible()) window_.repaint();
  window_.m_heldMessages.ShowKept(sink);
}
