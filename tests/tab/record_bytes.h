#pragma once
// Little-endian record bytes, written field by field as a tab-state record's table lists them.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tab_test {

struct RecordBytes {
  std::vector<uint8_t> b;
  RecordBytes& I(int32_t v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + 4);
    return *this;
  }
  RecordBytes& D(double v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + 8);
    return *this;
  }
  RecordBytes& T(const std::string& s) {
    I(static_cast<int32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  RecordBytes& Ds(std::initializer_list<double> values) {
    for (double v : values) D(v);
    return *this;
  }
};

}  // namespace tab_test
