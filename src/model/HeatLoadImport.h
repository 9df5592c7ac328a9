#pragma once
// Rooms taken over from the heat-load program's results (*.tqr, three generations of the file).
#include <string>

class THvVectPicture;

// Drops the picture's entirely empty rooms, then reads the file with the reader its signature
// names and updates or adds a room for each room of the file. Raises the stream's errors (a
// missing, short or corrupt file, an unknown signature); the rooms updated before stay so.
// found is set once the file's room list was reached.
void ReadHeatLoadResults(const std::string& fileName, THvVectPicture& picture, bool& found);
