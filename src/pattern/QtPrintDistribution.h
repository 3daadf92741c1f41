// The pattern window's PrintDistribution: the distribution window printed as a picture.
#pragma once

namespace qv {

// Opens the print dialog (a cancel ends it silently), sets the orientation of the last
// print setup (PrinterOrientation) and prints the distribution window as a picture, fitted
// to the page, in as many copies as the dialog asks. Without a printer: a message. Another
// failure: "Error in printing Form; " followed by " Error " and the error number.
void PrintDistribution();

}  // namespace qv
