#include "app/seriograph_app.h"

// Batch mode is not built yet: with the batch flag the program ends at once, without a window.
bool CSeriographApp::RunBatchMode(const CSGCommandLineInfo& info) { return info.m_batch; }
