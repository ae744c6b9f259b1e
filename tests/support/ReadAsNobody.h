// A file the player cannot read (mode 000), also in a test run as root: while a ReadAsNobody
// lives, the calling thread's file-system user id is nobody's (65534), so its opens are checked
// against the permission bits as the player's would be (setfsuid(2) drops root's overrides with
// it); the destructor gives root its own back. Only the calling thread is affected: the main loop
// of a game test runs on it. Not run as root, the test's own user is refused by mode 000 already
// and nothing changes. The game folder must be open to others (mode 0755 on the way down) for
// the rest of it to stay readable; where the switch does not take, refused() says why.
#pragma once
#include <sys/fsuid.h>
#include <unistd.h>

#include <string>

class ReadAsNobody {
 public:
  static constexpr uid_t Nobody = 65534;
  ReadAsNobody() {
    if (::geteuid() != 0) return;
    ::setfsuid(Nobody);
    switched_ = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == Nobody;
    if (!switched_) refused_ = "the file-system user id cannot be changed";
  }
  ~ReadAsNobody() {
    if (switched_) ::setfsuid(0);
  }
  ReadAsNobody(const ReadAsNobody&) = delete;
  ReadAsNobody& operator=(const ReadAsNobody&) = delete;
  const std::string& refused() const { return refused_; }

 private:
  bool switched_ = false;
  std::string refused_;
};
