// The console cursor that ? and ?? move (ROW(), COL(), SETPOS()).
#pragma once

namespace tarn {

struct ConsoleCursor {
  int row = 0;
  int col = 0;
};

ConsoleCursor& consoleCursor();

}  // namespace tarn
