#pragma once
// Helpers shared by the test executables.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TBitmap;
struct TRect;

// A fresh temporary folder for this test process (removed at exit).
const std::string& TestTempDir();
// A path inside TestTempDir().
std::string TempPath(const std::string& name);
// The folder of test fixtures (tests/data).
std::string TestDataPath(const std::string& name);
// Test data the build writes (the DXF drawings, "dxf/...").
std::string BuiltTestDataPath(const std::string& name);
// Where tests save pictures to look at (the build folder's "screenshots").
std::string ScreenshotPath(const std::string& name);
// The whole content of a file (empty when it cannot be read).
std::string ReadAll(const std::string& name);
// The silent-mode log so far, in UTF-8: tests run in silent mode, so a message box becomes a
// line of it.
std::string SilentLogText();
// Number of pixels of the colour inside r.
int CountColor(const TBitmap& b, const TRect& r, int32_t c);
// Bytes as "01 02 FF".
std::string HexBytes(const std::vector<uint8_t>& bytes);
std::string HexBytes(const void* data, size_t size);
// Appends the bytes of v as they lie in memory (little-endian here), as a record holds them.
template <class T>
void Push(std::vector<uint8_t>& b, T v)
{
    auto* c = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), c, c + sizeof v);
}
// Lets the message loop run until done() holds or ms milliseconds passed; answers done().
bool WaitFor(const std::function<bool()>& done, int ms);
// Lets the message loop run for ms milliseconds.
void Pause(int ms);
// Runs Act with the message boxes shown and answers each by clicking its button of Code;
// answers the texts of the boxes shown.
class TdxBarItem;
// Clicks the item's first link on its shown bar with real mouse events (false when not shown).
bool ClickBarItem(TdxBarItem* Item);

std::vector<std::string> AnswerMessageBoxes(int Code, const std::function<void()>& Act);
// The same, answering the boxes in turn with Codes (the last code for any further box).
std::vector<std::string> AnswerMessageBoxesInTurn(const std::vector<int>& Codes, const std::function<void()>& Act);

// Child processes for failures a test cannot cause in its own process. Body runs in a forked
// child whose exit status is answered (body's answer; 0 for success by convention).
constexpr int SkipStatus = 77;  // the child could not be set up as asked
// As an ordinary user: "nobody" when this process runs as the superuser (who ignores
// permissions), else this user.
int RunAsOrdinaryUser(const std::function<int()>& Body);
// Makes this process (a child) that ordinary user; false when it cannot. In RunWithSmallDisk's body
// of a process that is not the superuser: this user again, without the privileges the mount took.
bool BecomeOrdinaryUser();
// With a small file system of SizeKb kilobytes mounted on Folder (privately, for the child
// only); SkipStatus when none can be made.
int RunWithSmallDisk(const std::string& Folder, int SizeKb, const std::function<int()>& Body);
// Inside RunWithSmallDisk's body: the small file system on Folder becomes read-only.
bool RemountReadOnly(const std::string& Folder);
// Fills the file system of the folder to the last byte with a file of its own.
void FillDisk(const std::string& Folder);

// Points a program-wide pointer (a data module the start-up made) at another object for the
// life of the guard, then back at what it was.
template <class T>
class TGlobalOverride {
public:
    TGlobalOverride(T*& Global, T* Value) : FGlobal(Global), FSaved(Global) { Global = Value; }
    ~TGlobalOverride() { FGlobal = FSaved; }
    TGlobalOverride(const TGlobalOverride&) = delete;
    TGlobalOverride& operator=(const TGlobalOverride&) = delete;

private:
    T*& FGlobal;
    T* FSaved;
};
