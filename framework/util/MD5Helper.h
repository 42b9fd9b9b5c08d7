#pragma once

#include <string>

namespace fw {

// Stateless; the file is opened, read to its end and closed within the call.
struct MD5Helper {
  // 32 lower-case hexadecimal digits of the MD5 of the whole file; a file that cannot be opened or
  // read raises std::runtime_error naming the path.
  static std::string FileMD5(const std::string& filePath);
};

}  // namespace fw
