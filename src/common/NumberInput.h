// Decimal numbers typed by the user: a comma and a point are both accepted as the
// decimal separator, whatever the locale.
#pragma once
#include <optional>
#include <string>

namespace qv {

// Reads the text as a decimal number with an optional leading "-", at least one digit,
// one decimal separator ("," or ".") and an optional exponent that ends the text ("E-3",
// "e+2", "E5"). An empty text is 0. A text that is not such a number ("12abc", ".",
// "-", "1e", "1E+3abc") is refused with a message: the result is 0 and ErrorOccurred is
// True (cleared on entry otherwise). The number read is the decimal number typed, rounded
// once to the nearest double; a number other than 0 that no single holds, its nearest single
// being infinite (from half a step beyond the largest, about 3.40282357E+38) or 0 (half the
// smallest, about 7.006492E-46, or less), is refused in words too. The ends as they are
// printed ("3.4028235E38", "1.401298E-45", "1E-45") are taken.
double DecNumberFromString(const std::string& text);

// The same reader for a box that keeps its number as a single: the number typed rounded
// once to the nearest single (not through the double, which could round it twice).
float DecSingleFromString(const std::string& text);

// The same readers for a box the user typed into, `label` being the box's label as the window
// shows it: a refused text shows, in place of the reader's own message, the refusal naming
// the box (TypedDecimalRefusal), the result is 0 and ErrorOccurred True; the caller keeps the
// value in force. An empty text is 0, as for the readers above.
double DecNumberFromBox(const std::string& text, const std::string& label);
float DecSingleFromBox(const std::string& text, const std::string& label);

// The words of a text refused for the box labelled `label`: "'<text>' is not taken for
// "<label>": <why>. Please correct", why being the reader's words (an incorrect character,
// several decimal separators, or a number no single holds); "" for a text the reader takes.
// Shows nothing; leaves ErrorOccurred as it was.
std::string TypedDecimalRefusal(const std::string& label, const std::string& text);

// The one reader of a number typed into a box or an input box labelled `label` (the box's label
// as the window shows it, an input box's prompt as `PromptLabel` gives it): the number the
// decimal reader takes, without a message; nothing for a text it refuses, `refusal` then
// holding the words naming the box and the cause, followed by `after` (what the window does:
// "Please correct", "Nothing was listed."): "'<text>' is not taken for "<label>": <why>.
// <after>". An empty text is 0, as for the reader; a caller for whom it is no answer tests for
// it first. The single form rounds the number typed once to the nearest single.
std::optional<double> NumberTypedInto(const std::string& label, const std::string& text, const std::string& after,
                                      std::string& refusal);
std::optional<float> SingleTypedInto(const std::string& label, const std::string& text, const std::string& after,
                                     std::string& refusal);

// Why an empty answer is refused where it is no number (an input box whose question needs one).
inline constexpr const char* kNothingTyped = "nothing is typed; a single decimal number (either sign) is anticipated";

// The words of a number typed into the box labelled `label` that the reader takes but the box
// does not, `rule` saying what the box takes: "'<text>' is not taken for "<label>": <rule>.
// <after>".
std::string TypedValueRefusal(const std::string& label, const std::string& text, const std::string& rule,
                              const std::string& after);

// The label of an input box: its prompt without the blanks, colons, equal signs and
// exclamation marks that close it ("Max Distance to List [A] : " gives "Max Distance to List [A]").
std::string PromptLabel(std::string prompt);

// The words every refusal of a typed text begins with, naming the box by its label as the
// window shows it: "'<text>' is not taken for "<label>": " followed by `why`.
std::string TypedTextRefusal(const std::string& label, const std::string& text, const std::string& why);

// Why the reader refuses a text that has the form of a number for its size, in words that
// follow a colon ("it lies nearer to 0 than a number can hold (...), and is not 0"); "" for a
// text it takes or that is no number at all. Shows nothing; leaves ErrorOccurred as it was.
std::string NumberRangeFault(const std::string& text);

// The same words for a number already read, as a reader that takes a text digit by digit
// holds it: its nearest single infinite, or 0 where digits other than 0 were read; "" for a
// number a single holds.
std::string SingleValueRangeFault(double value, bool digitsOtherThanZero);

// The same scan without a message: True when the text passes. Clears ErrorOccurred.
bool StringIsAValidNumber(const std::string& text);

// The check of a box that holds a whole number such as a Miller index, without a message:
// True for an optional leading "-" and digits only, at most 32767 either side of 0 ("1.5",
// "1E2", "1E-45", "-" and "" fail). Clears ErrorOccurred as StringIsAValidNumber does.
bool StringIsAWholeNumber(const std::string& text);

// True for a text that is not yet a number but becomes one when the user types on: "-",
// ".", "-,", "2e", "2E-". A window that reads a box at every keystroke waits for the
// rest instead of refusing it. Empty texts and texts already wrong are not incomplete.
// Leaves ErrorOccurred as it was.
bool NumberTextIsIncomplete(const std::string& text);

// Every "," of the text becomes ".".
void ComaToPoint(std::string& text);

}  // namespace qv
