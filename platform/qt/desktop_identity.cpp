#include "platform/qt/desktop_identity.h"

#include <QCoreApplication>
#include <QString>

namespace platform {

DesktopIdentity::DesktopIdentity(int argc, char** argv, const char* id) : id_(id) {
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) args_.emplace_back(argv[i]);
  if (args_.empty()) args_.emplace_back(id_);
  args_.emplace_back("-name");
  args_.push_back(id_);
  for (std::string& a : args_) pointers_.push_back(a.data());
  argc_ = static_cast<int>(pointers_.size());
  pointers_.push_back(nullptr);  // argv[argc] is null, as the system hands it over
}

void DesktopIdentity::apply() const { QCoreApplication::setApplicationName(QString::fromStdString(id_)); }

}  // namespace platform
