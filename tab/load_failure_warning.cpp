/*
 * Turns the outcome of a load into log entries, leaving the wording to core; only notices are
 * passed the current language explicitly.
 */
#include "tab/load_failure_warning.h"

#include "core/localized_string.h"
#include "core/log.h"

namespace tab {

void WarnLoadFailed(const std::wstring& path, core::DataFileFailure failure) {
  core::Log("seriograph:load:failed", core::LOG_WARNING) << core::DataFileFailureMessage(path, failure) << std::endl;
}

void WarnLoadNotices(const std::wstring& path, const core::DataFileNotices& notices) {
  core::LogDataFileNotices(path, notices, core::CurrentLanguage());
}

}  // namespace tab
