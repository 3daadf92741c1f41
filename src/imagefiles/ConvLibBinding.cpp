#include "imagefiles/ConvLibBinding.h"

#include <dlfcn.h>

#include <map>

#include "common/FileNames.h"
#include "platform/Platform.h"
#include "state/OptionsState.h"

namespace qv {

namespace {

// Bound exports by name; the handles of the library files loaded, by absolute name.
std::map<std::string, void*>& Bound() {
  static std::map<std::string, void*> bound;
  return bound;
}
std::map<std::string, void*>& Handles() {
  static std::map<std::string, void*> handles;
  return handles;
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::string ConvLibFolder() {
  if (Drive_Program.empty() && Path_Program.empty()) return WithSlash(Plat().ProgramFolder());
  return WithSlash(Drive_Program + Path_Program);
}

void* BindConvLibFunction(const char* exportName, std::string* why) {
  auto& bound = Bound();
  if (auto it = bound.find(exportName); it != bound.end()) return it->second;

  const std::string file = ConvLibFolder() + kConvLibFile;
  if (file.empty() || file[0] != '/') {
    if (why) *why = "the program folder is not an absolute folder: " + file;
    return nullptr;
  }
  void* handle = nullptr;
  if (auto it = Handles().find(file); it != Handles().end()) {
    handle = it->second;
  } else {
    handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      if (why) {
        const char* e = ::dlerror();
        *why = e ? e : ("cannot load " + file);
      }
      return nullptr;
    }
    Handles()[file] = handle;
  }
  ::dlerror();
  void* f = ::dlsym(handle, exportName);
  if (!f) {
    if (why) *why = std::string(exportName) + " is not exported by " + file;
    return nullptr;
  }
  bound[exportName] = f;
  return f;
}

std::string ConvLibRepromptLine(ConvLibCaller caller) {
  switch (caller) {
    case ConvLibCaller::BmpReader:
    case ConvLibCaller::Histogram: return "Select a file of press Cancel to exit";
    default: return "Select a file or press Cancel to exit";
  }
}

ConvLibOutcome CallConvLibRaw(const char* exportName, ConvLibCaller caller,
                              const std::function<void(void*)>& call) {
  if (void* f = BindConvLibFunction(exportName)) {
    call(f);
    return ConvLibOutcome::Done;
  }

  // Recovery road: tell the user, let the user point at the library's folder, retry once.
  MsgBox(std::string("File ") + kConvLibFile + " is not found\r\n" +
             "Quorvane was probably installed to a drive / directory different from the default\r\n" +
             "Locate it manually, please ! ",
         MsgButtons::OK, MsgIcon::Exclamation);
  std::string chosen;
  for (;;) {
    FileDialogRequest req;
    req.title = "Locate ... ";
    req.filter = "Program Files (*.so)|*.so|All Files (*.*)|*.*";
    req.filterIndex = 1;
    req.initDir = ConvLibFolder();
    req.fileMustExist = true;
    const FileDialogResult r = Plat().FileDialog(req);
    if (r.cancelled) return ConvLibOutcome::Cancelled;
    if (!r.fileName.empty()) {
      chosen = r.fileName;
      break;
    }
    MsgBox("No files were selected\r\n" + ConvLibRepromptLine(caller));
  }
  std::string drive, path, name, ext, status;
  ParseName(chosen, drive, path, name, ext, status);
  if (drive.empty() && path.empty()) return ConvLibOutcome::Failed;
  // The library is looked for in the folder chosen; a folder where it cannot be loaded does
  // not become the program's folder.
  const std::string driveBefore = Drive_Program, pathBefore = Path_Program;
  Drive_Program = drive;
  Path_Program = path;
  if (void* f = BindConvLibFunction(exportName)) {
    call(f);
    return ConvLibOutcome::Done;
  }
  Drive_Program = driveBefore;
  Path_Program = pathBefore;
  return ConvLibOutcome::Failed;
}

void ForgetConvLibBindings() { Bound().clear(); }

}  // namespace qv
