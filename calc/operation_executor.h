#pragma once
// Applies one calculation step to one series.
#include <string>
#include <vector>

#include "calc/calc_progress.h"
#include "calc/series_list_view.h"

namespace calc {

// catalogueIndex: position in the operation catalogue (not the persistent id).
// parameters: the step's parameter text, values separated by ";".
// output: the step's output text; replaced by operations that report something and by the
//   failure path ("invalid", string 1002), else left as it was.
// row: position of the worked series in seriesList; the caller guarantees it is valid.
// progress: becomes the engine-wide progress target (null in batch mode).
// seriesList: views of the tab's series, read in place (none is copied).
// Returns a series as long as the worked one, in memory allocated once for it. An index outside
// the catalogue returns every sample as InvalidValue and leaves the output text alone; a failing
// operation returns the input itself.
// failed (optional) is set to whether the step took the failure path (parameters rejected or the
// routine reported failure), so that a caller need not compare output texts to tell.
std::vector<double> ExecuteOperation(int catalogueIndex, std::wstring parameters, std::wstring& output,
                                     int row, const SeriesListView& seriesList,
                                     SGCalcProgressInterface* progress, bool* failed = nullptr);

}  // namespace calc
