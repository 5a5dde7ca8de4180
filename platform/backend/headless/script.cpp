// Scripted input for the headless display: a file of steps played whenever the program waits.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/win/constants.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/queue.h"

namespace tarn::headless {

using namespace tarn::win;

namespace {

// Plays a text file of input steps, one step per line. PlayInputScript parses the whole file into
// Step records held by a Player, then hands SetInputScript a callback that runs Player::step. Each
// call takes at most one step, and a wait spans several calls: one sets its end, later ones let
// timers run or move the clock there. Once the steps run out, the player posts a quit message.
struct Step {
  std::string op;
  int a = 0, b = 0;
  bool right = false;
  std::string path;
};

// Returns 0 for an unknown name, which parse reports as an error. Letters must be capitals, since
// their key codes equal their ASCII values.
int keyCode(const std::string& name) {
  if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
    return name[0];
  static const struct {
    const char* name;
    int vk;
  } kNames[] = {{"CTRL", VK_CONTROL}, {"SHIFT", VK_SHIFT},   {"ALT", VK_MENU},    {"TAB", VK_TAB},
                {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"SPACE", VK_SPACE}, {"APPS", VK_APPS},
                {"UP", VK_UP},         {"DOWN", VK_DOWN},     {"LEFT", VK_LEFT},   {"RIGHT", VK_RIGHT}};
  for (const auto& k : kNames)
    if (name == k.name) return k.vk;
  // A lone "F" was already taken as the letter above. "F5" gives n = 5 and so VK_F1 + 4.
  if (name.size() >= 2 && name[0] == 'F') {
    int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 12) return VK_F1 + n - 1;
  }
  return 0;
}

bool parse(const std::string& line, Step* out, std::string* error) {
  std::istringstream in(line);
  std::string op;
  if (!(in >> op)) return false;
  out->op = op;
  if (op == "key" || op == "down" || op == "up") {
    std::string name;
    in >> name;
    out->a = keyCode(name);
    if (!out->a) *error = "unknown key: " + name;
    return out->a != 0;
  }
  if (op == "click" || op == "move") {
    std::string right;
    if (!(in >> out->a >> out->b)) {
      *error = "expected X Y: " + line;
      return false;
    }
    // The third word is optional; without "right" the click uses the left button.
    out->right = (in >> right) && right == "right";
    return true;
  }
  if (op == "wait") {
    // A negative wait must be refused here, because step casts it to an unsigned 64-bit value.
    if (!(in >> out->a) || out->a < 0) {
      *error = "expected milliseconds: " + line;
      return false;
    }
    return true;
  }
  if (op == "close") return true;
  if (op == "snapshot") {
    in >> out->path;
    if (out->path.empty()) *error = "expected a path: " + line;
    return !out->path.empty();
  }
  *error = "unknown step: " + line;
  return false;
}

struct Player {
  std::vector<Step> steps;
  size_t next = 0;
  uint64_t waitUntil = 0;
  bool waiting = false;
  bool done = false;

  // Returns false only while a timer is due at or before the end of the current wait.
  bool step(uint64_t timerDue) {
    if (waiting) {
      // timers due before the end of the wait fire first, at their own time
      if (timerDue != UINT64_MAX && timerDue <= waitUntil) return false;
      // Only the rest of the wait is added: with waitUntil at 1500 and the clock already at 1200,
      // it advances 300.
      AdvanceClock(uint32_t(waitUntil - Now()));
      waiting = false;
      return true;
    }
    if (next >= steps.size()) {
      // done keeps later calls from posting a second quit message.
      if (!done) PostQuitMessage(0);
      done = true;
      return true;
    }
    const Step& s = steps[next++];
    if (s.op == "key") KeyPress(s.a);
    else if (s.op == "down") KeyDown(s.a);
    else if (s.op == "up") KeyUp(s.a);
    else if (s.op == "click") Click(s.a, s.b, s.right);
    else if (s.op == "move") MouseMove(s.a, s.b);
    else if (s.op == "snapshot") SnapshotScreen(s.path);
    else if (s.op == "close") {
      if (HWND active = GetActiveWindow()) NativeCloseRequest(active);
    }
    else if (s.op == "wait") {
      waitUntil = Now() + uint64_t(s.a);
      waiting = true;
    }
    return true;
  }
};

}  // namespace

bool PlayInputScript(const std::string& path, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = "cannot read " + path;
    return false;
  }
  // Copies of the callback share this one Player, so they also share the position in the script.
  auto player = std::make_shared<Player>();
  std::string line;
  while (std::getline(file, line)) {
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    Step s;
    // Blank and comment-only lines must be skipped here, since parse returns false for them
    // without setting an error.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // One bad line rejects the whole file before SetInputScript is reached, so no part of it is
    // played.
    if (!parse(line, &s, error)) return false;
    player->steps.push_back(s);
  }
  SetInputScript([player](uint64_t due) { return player->step(due); });
  return true;
}

}  // namespace tarn::headless
