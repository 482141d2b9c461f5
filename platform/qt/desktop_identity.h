// The identity a program's windows carry on the desktop: X11 instance and
// class, and the application name Qt hands to the desktop. Docks and task
// bars tie a window to its desktop entry by these, so a program gives them
// its entry's id (common/product.h).
//
// Qt's X11 backend takes the instance from the toolkit's own "-name" option
// when the application object is made, and the class from the application
// name when the first window is made. The arguments made here must outlive
// the application object (it keeps a reference to them):
//
//   platform::DesktopIdentity identity(argc, argv, mt::OPTION_DESKTOP_ID);
//   QApplication qt(identity.argc(), identity.argv());
//   identity.apply();                              // the class
//   QGuiApplication::setDesktopFileName(...);      // the Wayland app id
#pragma once

#include <string>
#include <vector>

namespace platform {

class DesktopIdentity {
 public:
  // The program's arguments as given, followed by "-name <id>".
  DesktopIdentity(int argc, char** argv, const char* id);
  DesktopIdentity(const DesktopIdentity&) = delete;
  DesktopIdentity& operator=(const DesktopIdentity&) = delete;

  int& argc() { return argc_; }
  char** argv() { return pointers_.data(); }
  const std::string& id() const { return id_; }

  // The application name (the X11 class). A QCoreApplication must exist.
  void apply() const;

 private:
  std::string id_;
  std::vector<std::string> args_;
  std::vector<char*> pointers_;
  int argc_ = 0;
};

}  // namespace platform
