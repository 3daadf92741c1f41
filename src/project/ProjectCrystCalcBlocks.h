// The single-crystal calculations of a project: the block [CrystCalc] with the indexing
// structure in use and, for every calculator window, its picture record, its measured
// spots and its solutions.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "common/IndexingStructure.h"
#include "state/CrystCalcState.h"

namespace qv {

class ProjectWriter;
class ProjectCursor;
class BlockReader;
struct ProjectImage;

// What [CrystCalc] read, put into use after the whole file read well.
struct CrystCalcImage {
  bool structureRead = false;
  IndexingStructure structure;
  std::vector<SingleCrystalInfo> calcs;
  int16_t labelled = 0;  // 1-based in calcs, 0: none
  // The overlay flag and chosen solution of the last solution block read, if any.
  std::optional<bool> overlay;
  std::optional<int16_t> chosen;
  // Re-creates one calculator window per calculation, each filled from its record.
  void Install() const;
};

// The number of stored solutions of a calculator (its NTotSol), and the store set to n
// empty solutions (the count line read before the solution block).
int16_t ReportBackNTotSol(const SingleCrystalInfo& r);
void PutNTotSol(SingleCrystalInfo& r, int16_t n);

// Writes [CrystCalc] when a calculator window is open.
void SaveCrystCalcInfo(ProjectWriter& w);
void SaveCurrentIndexingStructure(ProjectWriter& w, const IndexingStructure& s);
void SaveSingleCrystalMeasuredData(ProjectWriter& w, const SingleCrystalInfo& r);
void SaveSingleCrystalSolutions(ProjectWriter& w, const SingleCrystalInfo& r);

// Reads [CrystCalc] (its keyword line taken) into into.crystCalc.
void DecodeCrystCalc(ProjectCursor& c, const std::string& keyword, ProjectImage& into);
void DecodeCurrentIndexingStructure(BlockReader& b, IndexingStructure& s);
void DecodeSingleCrystalMeasuredData(BlockReader& b, SingleCrystalInfo& r);

}  // namespace qv
