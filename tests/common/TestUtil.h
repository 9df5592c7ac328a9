#pragma once
// Helpers shared by the test executables.
#include <cstdint>
#include <string>
#include <vector>

// A fresh temporary folder for this test process (removed at exit).
const std::string& TestTempDir();
// A path inside TestTempDir().
std::string TempPath(const std::string& name);
// The folder of test fixtures (tests/data).
std::string TestDataPath(const std::string& name);
// Where tests save pictures to look at (the build folder's "screenshots").
std::string ScreenshotPath(const std::string& name);
// Bytes as "01 02 FF".
std::string HexBytes(const std::vector<uint8_t>& bytes);
std::string HexBytes(const void* data, size_t size);
