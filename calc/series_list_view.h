#pragma once
// Read-only views of the series a calculation step may read: the worked one and the others it
// takes by number. Built from a tab's sample buffers or a batch run's vectors without copying a
// sample; only the small list of views is made.
#include <cstddef>
#include <span>
#include <vector>

#include "core/sample_buffer.h"

namespace calc {

class SeriesListView {
 public:
  // Views the caller keeps alive for the call.
  SeriesListView(std::span<const std::span<const double>> views)  // NOLINT: implicit view
      : m_views(views) {}
  SeriesListView(const std::vector<std::vector<double>>& list)  // NOLINT: implicit view
      : m_owned(list.begin(), list.end()), m_views(m_owned) {}
  SeriesListView(const std::vector<core::SampleBuffer>& list)  // NOLINT: implicit view
      : m_owned(list.begin(), list.end()), m_views(m_owned) {}
  // The views may point into m_owned: a copy would point into another object's list.
  SeriesListView(const SeriesListView&) = delete;
  SeriesListView& operator=(const SeriesListView&) = delete;

  std::size_t size() const { return m_views.size(); }
  std::span<const double> operator[](std::size_t i) const { return m_views[i]; }
  const std::span<const double>* at(std::size_t i) const { return &m_views[i]; }

 private:
  std::vector<std::span<const double>> m_owned;
  std::span<const std::span<const double>> m_views;
};

}  // namespace calc
