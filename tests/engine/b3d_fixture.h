#pragma once
// Builds B3D model files for the tests: a little-endian byte writer with
// nested chunks, a few chunk helpers, and a test base that gives every test
// its own folder for the files it writes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/files.h"

class B3dWriter {
 public:
  std::vector<uint8_t> bytes;

  B3dWriter& Int(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  B3dWriter& Float(float f) {
    int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return Int(i);
  }
  B3dWriter& Floats(std::initializer_list<float> fs) {
    for (float f : fs) Float(f);
    return *this;
  }
  B3dWriter& Ints(std::initializer_list<int32_t> is) {
    for (int32_t i : is) Int(i);
    return *this;
  }
  // A zero-terminated string.
  B3dWriter& Str(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
    return *this;
  }
  B3dWriter& Raw(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // Opens a chunk: its tag and a length that End fills in.
  B3dWriter& Begin(const char* tag) {
    Raw(std::string(tag, 4));
    open_.push_back(bytes.size());
    return Int(0);
  }
  B3dWriter& End() {
    const size_t at = open_.back();
    open_.pop_back();
    const uint32_t len = static_cast<uint32_t>(bytes.size() - at - 4);
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(len >> (8 * i));
    return *this;
  }
  // Closes every open chunk.
  B3dWriter& EndAll() {
    while (!open_.empty()) End();
    return *this;
  }

  // The file header; the BB3D chunk stays open (EndAll closes it).
  B3dWriter& Header(int32_t version = 1) { return Begin("BB3D").Int(version); }
  // A NODE chunk's fields, left open for what the node holds. Position in
  // file coordinates, rotation quaternion w, x, y, z.
  B3dWriter& Node(const std::string& name, float x = 0, float y = 0, float z = 0,
                  float w = 1, float qx = 0, float qy = 0, float qz = 0, float sx = 1,
                  float sy = 1, float sz = 1) {
    return Begin("NODE").Str(name).Floats({x, y, z, sx, sy, sz, w, qx, qy, qz});
  }
  // A VRTS chunk with positions only.
  B3dWriter& Vrts(const std::vector<float>& xyz) {
    Begin("VRTS").Ints({0, 0, 0});
    for (float f : xyz) Float(f);
    return End();
  }
  B3dWriter& Tris(int32_t brush, const std::vector<int32_t>& indices) {
    Begin("TRIS").Int(brush);
    for (int32_t i : indices) Int(i);
    return End();
  }

  bool Save(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
  }

 private:
  std::vector<size_t> open_;
};

// An engine test with a fresh folder of its own for model files.
class B3dTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : leaf) {
      if (c == '/') c = '_';
    }
    dir_ = std::filesystem::path(ORBISCAPE_TEST_OUT_DIR) / "b3d" / leaf;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    start_dir_ = platform::CurrentDir();
  }
  void TearDown() override {
    platform::ChangeDir(start_dir_);
    EngineTest::TearDown();
  }
  // Writes the bytes to `name` in the test's folder; returns the full path.
  std::string Write(const B3dWriter& w, const std::string& name = "model.b3d") {
    const auto path = dir_ / name;
    EXPECT_TRUE(w.Save(path));
    return path.string();
  }
  std::string Write(const std::vector<uint8_t>& bytes, const std::string& name) {
    B3dWriter w;
    w.bytes = bytes;
    return Write(w, name);
  }

  std::filesystem::path dir_;
  std::string start_dir_;
};
