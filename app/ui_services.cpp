/*
 * Answers with the installed services, which it does not own, or a Qt instance built on first use.
 */
#include "app/ui_services.h"

#include "app/ui_services_qt.h"

namespace {

UiServices* g_installed = nullptr;

}  // namespace

UiServices& CurrentUiServices() {
  static QtUiServices qtServices;
  return g_installed ? *g_installed : qtServices;
}

void SetUiServices(UiServices* services) { g_installed = services; }
