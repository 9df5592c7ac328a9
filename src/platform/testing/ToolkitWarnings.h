#pragma once
// What the toolkit complains of on the console while a piece of the program runs: a warning
// there is a drawing or a window the program asked for in a way the toolkit refuses. Built into
// the tests' support library only.
#include <functional>
#include <string>
#include <vector>

// The toolkit's warnings and errors while Run runs, in their order.
std::vector<std::string> ToolkitWarnings(const std::function<void()>& Run);
