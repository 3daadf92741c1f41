#include "crystal/ModelRdf.h"

#include <cmath>
#include <exception>

#include "common/AtomDensity.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "crystal/Structure.h"
#include "crystal/StructureDistances.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DirectSpaceState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr double kFourPi = 12.56637061435916;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kPi = 3.14159265358979;
// Widths beyond this would need a grid longer than the 16-bit point count allows.
constexpr double kMaxGaussWidth = 1.0;  // nm
// The Gaussian's tails beyond this many widths are below 1E-55 of its peak.
constexpr double kGaussReach = 8.0;

void CallHook(const std::function<void()>& f) {
  if (f) f();
}

void ShowMemory(int memory) {
  if (DirectSpaceChart.SetDSShow) DirectSpaceChart.SetDSShow(memory, true);
}

// The atomic density [atoms/nm^3] of the structure, as its read-outs compute it.
double DensityOf(CrystalStructure& s) {
  return s.Volume > 0 ? AtomsInCell(s) * 1000.0 / s.Volume : 0.0;
}

}  // namespace

double Gauss(double r0, double w, double r) {
  const double d = r - r0;
  return std::exp(-2 * d * d / (w * w)) / (w * std::sqrt(kPi / 2));
}

long RdfGridPoints(double w) { return CInt(4000 + 4 * w / kDSRStep); }

double DefaultGaussWidth() {
  if (ChartInUseFlag && Rdim >= 1 && QAxis.IsAllocated() && QAxis.UBound() >= Rdim && QAxis(Rdim) > 0)
    return kTwoPi / QAxis(Rdim);
  return 0.04;
}

std::string RdfRefusal(const CrystalStructure& s) {
  if (s.NPositions < 1) return "The structure has no positions: add sites first.";
  for (int i = 1; i <= 3; ++i)
    if (!(s.aCell(i) > 0)) return "The structure has no valid unit cell: enter its lattice parameters first.";
  if (!(s.Volume > 0)) return "The structure has no valid unit cell: enter its lattice parameters first.";
  for (long p = 1; p <= s.NPositions; ++p)
    if (!(s.Occupancy(p) > 0) || !std::isfinite(s.Occupancy(p)))
      return "Position " + std::to_string(p) + " of the structure has the occupancy " + NumText(s.Occupancy(p)) +
             ": an occupancy must lie above 0.";
  return {};
}

std::optional<std::vector<double>> PairRdf(const CrystalStructure& s, long np, LongOperation* op) {
  std::vector<float> h(static_cast<size_t>(np) + 1, 0.0f);
  const auto rmax = static_cast<float>(static_cast<double>(np) * kDSRStep);
  const std::array<long, 3> v = NeighbourCellRanges(s, 10.0 * rmax);  // Angstrom
  const PositionMetric m(s);
  const long n = s.NPositions;
  // A pair counts with the chance that both of its positions hold their atoms; the counts
  // are per atom of the cell (the summed occupancy), as the density is.
  float atoms = 0;
  for (long p = 1; p <= n; ++p) atoms += static_cast<float>(s.Occupancy(p));
  for (long p = 1; p <= n; ++p) {
    for (long q = 1; q <= n; ++q) {
      const auto weight = static_cast<float>(s.Occupancy(p) * s.Occupancy(q));
      const double dx = s.xPos(p) - s.xPos(q), dy = s.yPos(p) - s.yPos(q), dz = s.zPos(p) - s.zPos(q);
      for (long i = -v[0]; i <= v[0]; ++i)
        for (long j = -v[1]; j <= v[1]; ++j)
          for (long k = -v[2]; k <= v[2]; ++k) {
            if (q == p && i == 0 && j == 0 && k == 0) continue;
            const auto sq = static_cast<float>(m.Squared(dx - i, dy - j, dz - k));
            const float d = std::sqrt(sq) / 10.0f;
            if (d > rmax) continue;
            const auto b = static_cast<long>(std::floor(d / kDSRStep + 0.5));
            if (b >= 1 && b <= np) h[static_cast<size_t>(b)] += weight;
          }
      if (op && op->Step((p - 1) * n + q)) return std::nullopt;
    }
  }
  std::vector<double> rdf(static_cast<size_t>(np));
  for (long i = 1; i <= np; ++i)
    rdf[static_cast<size_t>(i - 1)] = static_cast<float>(h[static_cast<size_t>(i)] / atoms) / kDSRStep;
  return rdf;
}

std::optional<std::vector<double>> ConvolveRdf(const std::vector<double>& rdf, double w, LongOperation* op) {
  const auto np = static_cast<long>(rdf.size());
  std::vector<double> c(rdf.size(), 0.0);
  const long span = static_cast<long>(std::ceil(kGaussReach * w / kDSRStep));
  for (long k = 1; k <= np; ++k) {
    const double rk = static_cast<double>(k) * kDSRStep;
    double sum = 0;
    for (long i = std::max(1L, k - span); i <= std::min(np, k + span); ++i) {
      const double value = rdf[static_cast<size_t>(i - 1)];
      if (value > 0) sum += Gauss(static_cast<double>(i) * kDSRStep, w, rk) * value * kDSRStep;
    }
    c[static_cast<size_t>(k - 1)] = sum;
    if (op && op->Step(k)) return std::nullopt;
  }
  return c;
}

void CalcModelRdf(std::vector<LongOperation::WindowSwitch> windows) {
  try {
    CrystalStructure s = CurrentStructure;  // the run works on a copy
    const std::string refusal = RdfRefusal(s);
    if (!refusal.empty()) {
      MsgBox(refusal);
      return;
    }
    double w = DefaultGaussWidth();
    const MsgResult answer =
        MsgBox("wGaussPar = " + NumText(w) + kCrLf + "Do you want to modify it?", MsgButtons::YesNoCancel);
    if (answer == MsgResult::Yes) {
      const std::string shown = NumText(w);
      const std::optional<std::string> text = Plat().InputBox("Enter new value for wGaussPar!", "Quorvane", shown);
      if (!text) return;
      // The width as shown, answered unchanged, is the width itself and not its 15 digits read
      // back; any other text is read as every typed number is, or refused naming the box.
      if (*text != shown) {
        const std::string label = PromptLabel("Enter new value for wGaussPar!");
        const std::string after = "Nothing was calculated.";
        std::string refusal;
        const std::optional<double> value = NumberTypedInto(label, *text, after, refusal);
        if (value && !(*value > 0 && *value <= kMaxGaussWidth))
          refusal = TypedValueRefusal(label, *text,
                                      "wGaussPar is a width in nm above 0 and at most " + NumText(kMaxGaussWidth), after);
        if (!refusal.empty()) {
          MsgBox(refusal);
          return;
        }
        w = *value;
      }
    }
    const long np = RdfGridPoints(w);
    std::optional<std::vector<double>> convolved;
    std::optional<std::vector<double>> rdf;
    {
      LongOperation op("Calculating distances", static_cast<long>(s.NPositions) * s.NPositions, std::move(windows));
      rdf = PairRdf(s, np, &op);
      if (!rdf) return;
      op.SetAction("Convolving distances with Gauss");
      op.SetMaximum(np);
      convolved = ConvolveRdf(*rdf, w, &op);
      if (!convolved) return;
    }

    wGaussPar = w;
    CallHook(DirectSpaceChart.ShowDSChart);
    DSMemoryRStep(5) = kDSRStep;
    DSSourceMemory = 5;
    AuxChartXAuto = true;
    AuxChartYAuto = true;
    DSMemoryUsed(5) = true;
    ShowMemory(5);
    ModelledRDF.ReDim(1, np);
    for (long i = 1; i <= np; ++i)
      ModelledRDF(i) = i <= kDSPoints ? (*convolved)[static_cast<size_t>(i - 1)] : (*rdf)[static_cast<size_t>(i - 1)];
    // Memory 1 gets the grid too, unless it holds a G(r) of its own: its values stay on the r
    // they were made for.
    const bool memory1Free = !DSMemoryUsed(1);
    for (long i = 1; i <= kDSPoints; ++i) {
      DSMemoryR(i, 5) = static_cast<double>(i) * kDSRStep;
      if (memory1Free) DSMemoryR(i, 1) = static_cast<double>(i) * kDSRStep;
      DSMemoryValues(i, 5) = ModelledRDF(i);
    }
    ModelledRDFName = s.Name;
    ModelledRDFDensity = DensityOf(s);
    DSMemoriesExist = true;
    ProjectChanged = true;  // the direct-space memories are saved with the project
    DSMemoryNames(5) = s.Name;
    DSMemoryDescriptions(5) = "Modelled RDF wG=" + FormatNumber(w, "###0.0000");
    DSMemoryTitle(5).clear();

    if (NDocuments < 1) {
      LoadNewDoc();
      DocumentWindows().ShowDocument(NDocuments);
      DocumentWindows().SetTitle(NDocuments, "Results of Quorvane");
    }
    DocumentWindows().AppendText(NDocuments, "Modelled RDF to DS-Mem 5:" + std::string(kCrLf) + "Structure : " +
                                                 s.Name + kCrLf + "wGaussPar=" + NumText(w));
    CallHook(DirectSpaceChart.FillDSTomb);
    CallHook(DirectSpaceChart.ShowDSTomb);
  } catch (const std::exception& e) {
    ShowError("mnuCalcRDF_Click", ": #", e);
  }
}

namespace {

// G(r) and g(r): the model RDF combined with its structure's density into a memory.
void FromModelRdf(int memory, const char* description, bool lowercase) {
  try {
    if (!ModelledRDF.IsAllocated() || ModelledRDF.UBound() < kDSPoints) {
      MsgBox("There is no modelled RDF yet. Please calculate it first with \"RDF(r) => DSMem(5)\".");
      return;
    }
    const double rho0 = ModelledRDFDensity;
    if (!AtomDensityInRange(rho0)) {
      MsgBox("The atomic density of structure " + ModelledRDFName + " is " + NumText(rho0) + " atom/nm3: " +
             AtomDensityRangeText() + ". " + (lowercase ? "g(r)" : "G(r)") + " is not calculated.");
      return;
    }
    std::vector<double> values(kDSPoints);
    {
      LongOperation op("Calculating G(r)", kDSPoints);
      for (long i = 1; i <= kDSPoints; ++i) {
        const double r = static_cast<double>(i) * kDSRStep;
        const double v =
            lowercase ? ModelledRDF(i) / (kFourPi * rho0 * r * r) : ModelledRDF(i) / r - kFourPi * rho0 * r;
        if (!std::isfinite(v)) {
          MsgBox(std::string(lowercase ? "g(r)" : "G(r)") + " would hold " + NumText(v) + " at r = " + NumText(r) +
                 " nm, which is not a number: DS_Mem " + std::to_string(memory) + " is left as it was.");
          return;
        }
        values[static_cast<size_t>(i - 1)] = v;
      }
    }
    for (long i = 1; i <= kDSPoints; ++i) {
      DSMemoryValues(i, memory) = values[static_cast<size_t>(i - 1)];
      DSMemoryR(i, memory) = static_cast<double>(i) * kDSRStep;
    }
    DSMemoryUsed(memory) = true;
    DSMemoriesExist = true;
    ProjectChanged = true;  // the direct-space memories are saved with the project
    ShowMemory(memory);
    DSMemoryNames(memory) = ModelledRDFName;
    DSMemoryDescriptions(memory) = description;
    CallHook(DirectSpaceChart.FillDSTomb);
    CallHook(DirectSpaceChart.ShowDSTomb);
  } catch (const std::exception& e) {
    ShowError(lowercase ? "mnuCalcg_Click" : "mnuCalcGr_Click", ": #", e);
  }
}

}  // namespace

void CalcModelGr() { FromModelRdf(2, " Calc_G_uppercase", false); }
void CalcModelg() { FromModelRdf(3, " Calc_g_lowercase", true); }

}  // namespace qv
