#pragma once

#include <unistd.h>

namespace testsupport {

// File permissions do not hold for root. A test that needs them (an unreadable file,
// a folder that cannot be written) runs that part as the user "nobody" when the test
// process is root; otherwise nothing changes. The folders it uses must let others in.
class AsOrdinaryUser {
  public:
    AsOrdinaryUser() {
        if (::geteuid() == 0) changed_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    ~AsOrdinaryUser() {
        if (changed_) {
            if (::seteuid(0) != 0 || ::setegid(0) != 0) _exit(99);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  private:
    bool changed_ = false;
};

}  // namespace testsupport
