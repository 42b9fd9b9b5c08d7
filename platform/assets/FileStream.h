#pragma once

// The platform's read-only file stream, the form in which a decryption hook hands a bundle to the
// asset package manager. Subclasses may replace Read (an unscrambling stream does).
// Lifetime: owns its open file until destroyed.

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace host {

// Failures of the asset package layer; the message names the package, bundle, key or file.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FileStream {
 public:
  // Opens an existing file for reading (others may read it too); AssetError naming the path when
  // it cannot be opened.
  explicit FileStream(const std::string& path);
  virtual ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Reads up to `count` bytes into array[offset..]; returns how many were read, 0 at the end.
  virtual int Read(std::uint8_t* array, int offset, int count);
  std::int64_t Length() const { return length_; }
  std::int64_t Position() const;
  void Seek(std::int64_t position);
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  std::int64_t length_ = 0;
};

}  // namespace host
