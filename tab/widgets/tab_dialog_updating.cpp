// Live updating of the tab page: the Enable/Disable Updating button, the worker's start and stop,
// and the hand-over of its chunks to the GUI thread. The worker reads the file; the chunk reaches
// this page by a queued call whose context is the page, so a chunk for a page that is gone is
// dropped by Qt, and everything that touches the model, the widgets or the log runs here.
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>
#include <chrono>

#include "core/localized_string.h"
#include "core/log.h"
#include "tab/tab_strings.h"
#include "tab/value_text.h"
#include "tab/widgets/tab_dialog.h"

namespace {

constexpr int kStringEnableUpdating = 1133;
constexpr int kStringDisableUpdating = 1134;
constexpr int kStringFollowedFileLost = 1395;
constexpr int kStringUpdatingStoppedForSeries = 1397;
// How long closing a tab waits for its worker before leaving it to finish alone.
constexpr std::chrono::milliseconds kWorkerJoinBound{2000};
// A chunk that arrives while the tab loads waits this long before it is tried again.
constexpr int kRetryMilliseconds = 10;

QString Text(int id) { return QString::fromStdWString(core::LoadLocalizedString(id)); }

}  // namespace

void CSGTabDialog::OnToggleUpdating() {
  if (!m_model->m_updating) {
    // Without a file, or for a MAT file, there is nothing to follow.
    if (m_model->CanFollowFile() && !m_model->m_loading) {
      PushUndoState();
      // The reload gives the file's current end; with the start flag it takes whole lines only and
      // starts the worker (StartUpdating), or watches a file that does not load yet.
      const std::wstring path = m_model->m_fileName;
      m_model->LoadFile(path, true);
      emit contentChanged();
      if (m_model->m_updating) update();
    }
  } else {
    ToggleUpdating();
  }
  FocusPlot();
}

void CSGTabDialog::ToggleUpdating() {
  if (m_model->m_updating) {
    EndUpdating();
  } else {
    StartUpdating();
  }
}

void CSGTabDialog::StartUpdating() {
  if (!m_model->CanFollowFile()) return;
  // A load into a following tab starts over on the file's new end; one worker reads at a time.
  StopUpdateWorker();
  const uint64_t id = ++m_updateWorkers;
  auto sink = [this](tab::UpdateChunk&& chunk) {
    auto shared = std::make_shared<tab::UpdateChunk>(std::move(chunk));
    QMetaObject::invokeMethod(this, [this, shared] { OnUpdateChunk(shared); }, Qt::QueuedConnection);
  };
  m_updateThread = std::make_unique<tab::LiveUpdateWorker>(tab::LiveUpdateReader(m_model->FollowedFileNow()),
                                                           std::move(sink), id);
  m_updateGeneration = m_model->m_live.loadGeneration;
  const bool wasOn = m_model->m_updating.exchange(true);
  if (m_controlsBuilt) m_updatingButton->setText(Text(kStringDisableUpdating));
  UpdateButtons();
  if (!wasOn) LogUpdating("seriog:update:start", "started");
}

void CSGTabDialog::StopUpdating() {
  if (m_model->m_updating) EndUpdating();
}

void CSGTabDialog::StopUpdatingForAddedSeries() {
  if (!m_model->m_updating) return;
  EndUpdating();
  const std::wstring text = tab::ReplacePlaceholder(core::LoadLocalizedString(kStringUpdatingStoppedForSeries), L"%s",
                                                    m_model->m_fileName);
  core::Log("seriog:update:series:added", core::LOG_WARNING) << text << std::endl;
}

void CSGTabDialog::SignalStopUpdating() {
  if (m_updateThread) m_updateThread->Stop();
  if (m_model->m_updating.exchange(false)) LogUpdating("seriog:update:stop", "stopped");
}

void CSGTabDialog::EndUpdating() {
  StopUpdateWorker();
  m_model->m_updating = false;
  if (m_controlsBuilt) m_updatingButton->setText(Text(kStringEnableUpdating));
  UpdateButtons();
  LogUpdating("seriog:update:stop", "stopped");
}

void CSGTabDialog::StopUpdateWorker() {
  if (!m_updateThread) return;
  m_updateThread->Stop();
  m_updateThread->Join(kWorkerJoinBound);
  m_updateThread.reset();
}

void CSGTabDialog::LogUpdating(const char* key, const char* what) const {
  const auto& series = m_model->m_rawSeries;
  core::Log(key, core::LOG_NORMAL) << "Updating " << what << ": \"" << m_model->m_fileName << "\" at position "
                                   << m_model->m_fileEndPosition << ", " << (series.empty() ? 0 : series.front().size())
                                   << " samples" << std::endl;
}

void CSGTabDialog::OnUpdateChunk(const std::shared_ptr<tab::UpdateChunk>& chunk) {
  // A chunk of a stopped worker, or of one that an earlier load started, is dropped.
  if (!m_updateThread || chunk->worker != m_updateThread->id() || !m_model->m_updating) return;
  if (m_model->m_loading) {
    QTimer::singleShot(kRetryMilliseconds, this, [this, chunk] { OnUpdateChunk(chunk); });
    return;
  }
  // A paste replaced what the worker follows.
  if (m_model->m_live.loadGeneration != m_updateGeneration) {
    EndUpdating();
    return;
  }
  switch (chunk->kind) {
    case tab::UpdateChunk::Kind::Lost: {
      // Everything shown stays; the user learns why updating stopped.
      EndUpdating();
      const std::wstring text = tab::ReplacePlaceholder(core::LoadLocalizedString(kStringFollowedFileLost), L"%s",
                                                        m_model->m_fileName);
      core::Log("seriog:update:file:lost", core::LOG_WARNING) << text << std::endl;
      return;
    }
    case tab::UpdateChunk::Kind::LoadReady: {
      // The watched file now loads as a fresh load would, and is followed from its end.
      const std::wstring path = m_model->m_fileName;
      m_model->LoadFile(path, true);
      emit contentChanged();
      return;
    }
    case tab::UpdateChunk::Kind::Nothing:
    case tab::UpdateChunk::Kind::Data:
      break;
  }
  if (!chunk->warning.empty()) {
    std::string text = chunk->warning;
    if (text.back() == '\n') text.pop_back();
    core::Log("seriog:update:read:bin:failed", core::LOG_WARNING) << text << std::endl;
  }
  m_applyingUpdate = true;
  const bool changed = m_model->ApplyUpdateChunk(*chunk);
  m_applyingUpdate = false;
  if (changed) emit contentChanged();
  m_updateThread->Applied();
}

void CSGTabDialog::UpdateFromFile() {
  if (m_updateThread || !m_model->CanFollowFile() || m_model->m_live.awaitingLoad || m_model->m_loading) return;
  if (m_model->m_rawSeries.size() != static_cast<size_t>(m_model->m_seriesCountAtLoad)) return;
  tab::LiveUpdateReader reader(m_model->FollowedFileNow());
  tab::UpdateChunk chunk = reader.ReadStep();
  // A file that shrank or was replaced gives nothing; the step still drops the steps and refreshes.
  if (chunk.kind != tab::UpdateChunk::Kind::Data) chunk = tab::UpdateChunk{};
  if (!chunk.warning.empty()) {
    if (chunk.warning.back() == '\n') chunk.warning.pop_back();
    core::Log("seriog:update:read:bin:failed", core::LOG_WARNING) << chunk.warning << std::endl;
  }
  if (m_model->ApplyUpdateChunk(chunk)) emit contentChanged();
}
