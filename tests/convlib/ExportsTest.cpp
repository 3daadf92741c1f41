// The built libSVelmar.so, loaded the way the program loads it: by file name with dlopen, each
// function looked up by its plain name. Its dynamic symbol table holds exactly these functions,
// the counter nVelmar and the assignment operator of the class CVelmar.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "SVelmar.h"

namespace qv {
namespace {

const std::set<std::string> kExports = {"SBMPData",   "SBMPLogData", "SGetBMP",    "SGetIBMRAW",
                                        "SGetMacRAW", "SBtoD",       "SCCalcHist", "SRadInt"};

// The library lies beside the test program.
std::string LibraryPath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libSVelmar.so").string();
}

// Names of the symbols that the library defines in its dynamic symbol table.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  if (file.size() < sizeof(Elf64_Ehdr)) return names;
  Elf64_Ehdr eh;
  std::memcpy(&eh, file.data(), sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return names;
  auto section = [&](std::size_t i) {
    Elf64_Shdr sh;
    std::memcpy(&sh, file.data() + eh.e_shoff + i * eh.e_shentsize, sizeof sh);
    return sh;
  };
  for (std::size_t i = 0; i < eh.e_shnum; ++i) {
    const Elf64_Shdr sh = section(i);
    if (sh.sh_type != SHT_DYNSYM) continue;
    const Elf64_Shdr strings = section(sh.sh_link);
    for (std::size_t k = 0; k < sh.sh_size / sizeof(Elf64_Sym); ++k) {
      Elf64_Sym sym;
      std::memcpy(&sym, file.data() + sh.sh_offset + k * sizeof(Elf64_Sym), sizeof sym);
      if (sym.st_shndx == SHN_UNDEF || sym.st_name == 0) continue;
      const int bind = ELF64_ST_BIND(sym.st_info);
      if (bind != STB_GLOBAL && bind != STB_WEAK) continue;
      names.insert(file.data() + strings.sh_offset + sym.st_name);
    }
  }
  return names;
}

TEST(ConvLibExports, LibraryDefinesTheEightFunctionsTheCounterAndTheClass) {
  const std::string path = LibraryPath();
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  std::set<std::string> expected = kExports;
  expected.insert("nVelmar");
  expected.insert("_ZN7CVelmaraSERKS_");  // CVelmar::operator=(CVelmar const&)
  EXPECT_EQ(DefinedDynamicSymbols(path), expected);

  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  const auto* counter = static_cast<const int*>(dlsym(lib, "nVelmar"));
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(*counter, 0);
  EXPECT_NE(dlsym(lib, "_ZN7CVelmaraSERKS_"), nullptr);
  dlclose(lib);
}

TEST(ConvLibExports, EveryFunctionBindsByItsPlainName) {
  void* lib = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const std::string& name : kExports) EXPECT_NE(dlsym(lib, name.c_str()), nullptr) << name;
  EXPECT_EQ(dlsym(lib, "SVelmarVersion"), nullptr);

  // A bound function does its work: a 1 x 2 picture through the pointer type of the header.
  auto render = reinterpret_cast<SBMPData_t>(dlsym(lib, "SBMPData"));
  ASSERT_NE(render, nullptr);
  const float image[2] = {0.0F, 85.0F};
  unsigned char bmp[4] = {9, 9, 9, 9};
  render(bmp, image, 1, 2, 4, 0, 85.0F, 0.0F);
  EXPECT_EQ(bmp[0], 0);
  EXPECT_EQ(bmp[1], 255);
  EXPECT_EQ(bmp[2], 0);
  auto hist = reinterpret_cast<SCCalcHist_t>(dlsym(lib, "SCCalcHist"));
  ASSERT_NE(hist, nullptr);
  int32_t counts[3] = {0, 0, 0};
  float minimum = 0, maximum = 0;
  int32_t smallest = 0, largest = 0;
  const float values[2] = {2.0F, 2.5F};
  hist(values, counts, 2, 1, &minimum, &maximum, &smallest, &largest, 3);
  EXPECT_EQ(counts[2], 2);
  EXPECT_EQ(largest, 2);
  dlclose(lib);
}

}  // namespace
}  // namespace qv
