#include "framework/util/MD5Helper.h"

#include <stdexcept>

#include "platform/core/Md5.h"

namespace fw {

std::string MD5Helper::FileMD5(const std::string& filePath) {
  std::string error;
  std::string digest = host::Md5FileHex(filePath, &error);
  if (digest.empty()) {
    throw std::runtime_error("FileMD5: " + error);
  }
  return digest;
}

}  // namespace fw
