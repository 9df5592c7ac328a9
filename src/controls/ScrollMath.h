#pragma once
// Arithmetic shared by the scrollers of both window generations.
#include <chrono>
#include <cstdint>

// The nearest 32-bit integer (halves to even), limited to the 32-bit range; NaN gives 0.
int32_t ClampToInt32(double v);
// Whole units that fit the client size, less one, and at least one: a page never turns back.
int32_t PageOf(int clientSize, int32_t unit);
// Positions moved times pixels per unit, limited to what a window can move.
int PixelShift(int64_t units, int32_t unitSize);
// Units to scroll for a cursor at coord on an axis of the client size: none inside; outside,
// one more than 0.08 times the squared distance, towards the cursor.
int32_t AutoScrollStep(int coord, int size);
// trunc((charHeight + leading) * multiplier).
int32_t LineHeightOf(int charHeight, int leading, double multiplier);
// Moves the span [lo, hi] to start at 0 when it starts below, then to end at size when it ends
// beyond (a span longer than size ends at size).
void KeepSpanInside(double& lo, double& hi, double size);
// WS_HSCROLL / WS_VSCROLL of a scroll-bar setting (0 none, 1 horizontal, 2 vertical, 3 both).
uint32_t ScrollBarStyle(int setting);

// Paces the auto-scroll steps of a drag loop: a step may repaint the whole window, so steps come
// at most every AutoScrollInterval milliseconds however fast the loop turns.
constexpr int AutoScrollInterval = 10;
class TAutoScrollPace {
public:
    TAutoScrollPace() { Restart(); }
    bool Due() const { return std::chrono::steady_clock::now() >= FNext; }
    // Milliseconds the loop may wait for messages before the next step is due (at least 1).
    int WaitMs() const;
    // The next step is due an interval from now.
    void Restart() { FNext = std::chrono::steady_clock::now() + std::chrono::milliseconds(AutoScrollInterval); }

private:
    std::chrono::steady_clock::time_point FNext;
};
