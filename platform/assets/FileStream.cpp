/*
 * Reads one file through a single C stdio handle, whose position Read, Seek and Position share.
 */
#include "platform/assets/FileStream.h"

#include <cerrno>
#include <cstring>

namespace host {

FileStream::FileStream(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) throw AssetError("cannot open file " + path + ": " + std::strerror(errno));
  // The length is found by seeking to the end; the seek after it puts the handle back so the first
  // Read starts at byte 0.
  if (std::fseek(file_, 0, SEEK_END) == 0) length_ = std::ftell(file_);
  std::fseek(file_, 0, SEEK_SET);
}

FileStream::~FileStream() {
  if (file_ != nullptr) std::fclose(file_);
}

int FileStream::Read(std::uint8_t* array, int offset, int count) {
  if (count <= 0) return 0;
  return static_cast<int>(std::fread(array + offset, 1, static_cast<size_t>(count), file_));
}

std::int64_t FileStream::Position() const { return std::ftell(file_); }

void FileStream::Seek(std::int64_t position) { std::fseek(file_, static_cast<long>(position), SEEK_SET); }

}  // namespace host
