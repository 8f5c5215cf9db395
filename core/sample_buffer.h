#pragma once
// The samples of one series in memory: one immutable buffer that any number of owners share (the
// loaded and the displayed series of a tab, undo snapshots, print and export copies, batch steps).
// Nobody changes a buffer in place; a change makes a new one. Copying a SampleBuffer copies a
// reference, never the samples: on these machines a copy into fresh memory costs about 12 us per
// 4 KB page, so a needless copy of a large series costs seconds.
//
// A buffer may see only a prefix of its storage (Prefix), so cutting series to a common length
// copies nothing either.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace core {

class SampleBuffer {
 public:
  using value_type = double;
  using const_iterator = const double*;
  using iterator = const double*;
  using size_type = size_t;

  SampleBuffer() = default;
  // Takes the vector's storage as it is (huge-page memory of the importer stays where it is).
  SampleBuffer(std::vector<double>&& samples)  // NOLINT: implicit, a moved vector becomes a buffer
      : m_storage(std::make_shared<std::vector<double>>(std::move(samples))),
        m_size(m_storage->size()) {}
  // A new buffer holding a copy of samples.
  static SampleBuffer Copy(std::span<const double> samples) {
    return SampleBuffer(std::vector<double>(samples.begin(), samples.end()));
  }

  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  const double* data() const { return m_storage ? m_storage->data() : nullptr; }
  const double& operator[](size_t i) const { return (*m_storage)[i]; }
  const double& front() const { return (*m_storage)[0]; }
  const double& back() const { return (*m_storage)[m_size - 1]; }
  const double* begin() const { return data(); }
  const double* end() const { return data() + m_size; }
  std::span<const double> span() const { return {data(), m_size}; }
  operator std::span<const double>() const { return span(); }  // NOLINT: read-only view

  // The first n samples (n is clamped to size()); shares the storage.
  SampleBuffer Prefix(size_t n) const {
    SampleBuffer b = *this;
    b.m_size = n < m_size ? n : m_size;
    return b;
  }
  // A private copy to change; the caller wraps it into a new buffer when done.
  std::vector<double> ToVector() const { return std::vector<double>(begin(), end()); }
  // The samples as a vector of one's own, leaving this buffer empty: the storage itself when no
  // other owner holds it (no copy), else a copy. For a column that leaves the series (the index).
  std::vector<double> Release() {
    std::vector<double> samples;
    if (m_storage && m_storage.use_count() == 1) {
      samples = std::move(*m_storage);
      samples.resize(m_size);
    } else {
      samples = ToVector();
    }
    *this = SampleBuffer();
    return samples;
  }

  // Appends samples (live updating). Samples that another owner sees are never changed: when this
  // buffer sees its whole storage and the storage has room, the samples go behind the end in
  // place (the other owners see only their shorter prefix, and the storage does not move); else
  // a new storage with room to grow takes a copy, so a series that keeps growing is copied a
  // logarithmic number of times.
  void Append(std::span<const double> samples) {
    if (samples.empty()) return;
    if (m_storage && m_size == m_storage->size() && m_storage->capacity() - m_size >= samples.size()) {
      m_storage->insert(m_storage->end(), samples.begin(), samples.end());
    } else {
      const size_t needed = m_size + samples.size();
      auto grown = std::make_shared<std::vector<double>>();
      grown->reserve(std::max(needed, m_size + m_size / 2));
      grown->insert(grown->end(), begin(), end());
      grown->insert(grown->end(), samples.begin(), samples.end());
      m_storage = std::move(grown);
    }
    m_size += samples.size();
  }

  // Whether both see the same storage (and so the same samples, as far as both reach).
  bool SharesStorageWith(const SampleBuffer& other) const {
    return m_storage != nullptr && m_storage == other.m_storage;
  }
  // The storage, for caches of what is derived from its samples: a sample once in the storage
  // never changes while the storage lives, and the storage outlives every buffer that sees it.
  std::weak_ptr<const std::vector<double>> Storage() const { return m_storage; }
  // Number of owners of the storage (0 for an empty default buffer).
  long UseCount() const { return m_storage.use_count(); }

 private:
  // Never changed through this pointer while shared; only Release moves out of a sole owner's storage.
  std::shared_ptr<std::vector<double>> m_storage;
  size_t m_size = 0;
};

}  // namespace core
