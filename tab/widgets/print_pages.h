#pragma once
// Printing a tab: the copy of what the pages show (taken on the user-interface thread when the
// print starts) and the drawing of the pages from that copy onto a printer (on the print worker).
// The worker never touches the tab: series, steps, texts and options all come from the copy, and
// the shared sample buffers make the copy cheap.
#include <array>
#include <memory>
#include <string>

#include "tab/print_layout.h"
#include "tab/tab_model.h"
#include "tab/widgets/plot_renderer.h"

class QPrinter;

struct PrintSnapshot {
  std::unique_ptr<tab::SGTabModel> model;  // the plot's data: view, index, steps, checked series
  // With the default index (1..n) the copy leaves the index out and the worker rebuilds it, so that
  // the user-interface thread copies no sample at all.
  size_t defaultIndexSamples = 0;
  PlotOptions plotOptions;
  tab::PrintContent content;
};

// The copy of what the pages of model show. headers: the series list's column headings 0 to 7;
// yMaxText, yMinText: the texts of the y range edits.
PrintSnapshot MakePrintSnapshot(const tab::SGTabModel& model, const std::array<std::wstring, 8>& headers,
                                const std::wstring& yMaxText, const std::wstring& yMinText);

// The print job's name: the title, a blank and the local time as yy-mm-dd_hh-mm-ss.
std::wstring PrintDocumentName(const std::wstring& title);

// On the worker, before PrintPages: rebuilds a default index left out of the copy.
void CompletePrintSnapshot(PrintSnapshot& snapshot);

// Lays out and draws every page of the snapshot on printer. False when the printer does not open
// (nothing is printed then).
bool PrintPages(const PrintSnapshot& snapshot, QPrinter& printer);
