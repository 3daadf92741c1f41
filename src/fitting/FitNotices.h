// What the evaluations of a fit have to say. While a fit runs no evaluation shows a box: a
// trial point whose model cannot be formed is a failed point of the search, and what one
// evaluation would have said is kept with it. The driver tells once, after the fit, what
// holds for its result (the evaluation of the best point): in the report and the status bar.
#pragma once
#include <string>
#include <vector>

namespace qv {

// A new fit: forgets what the evaluations of the last one said.
void BeginFitNotices();

// While a fit runs (FitRunningFlag), the messages shown during the life of this scope are
// kept instead of shown: each in the list of this evaluation (begun anew) and once in the
// list of the fit. Outside a fit, and inside a scope already keeping, it changes nothing.
class EvaluationNotices {
 public:
  EvaluationNotices();
  ~EvaluationNotices();
  EvaluationNotices(const EvaluationNotices&) = delete;
  EvaluationNotices& operator=(const EvaluationNotices&) = delete;

 private:
  bool keeping_ = false;
};

// A trial inside an evaluation that is not taken (a step of a solve whose model cannot be
// formed): Forget drops what it said since the scope began, from the evaluation's list and
// the fit's.
class TrialNotices {
 public:
  TrialNotices();
  void Forget();

 private:
  size_t evaluation_ = 0, fit_ = 0;
};

// True while an evaluation's messages are kept.
bool KeepingEvaluationNotices();
// The messages of the last evaluation, in order, each once.
const std::vector<std::string>& LastEvaluationNotices();
// The distinct messages of every evaluation of this fit, in order (at most the first 20).
const std::vector<std::string>& FitNotices();
// Messages as one text: each on a line of its own, after `lead`.
std::string NoticesText(const std::string& lead, const std::vector<std::string>& notices);

}  // namespace qv
