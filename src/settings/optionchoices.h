#pragma once

namespace settings {

// How the ticket preview dates its tickets.
enum class TicketDateChoice {
    SystemEachPrint, // Option4(0): the system date at every print
    SystemAtRouteSetting, // Option4(1): the system date kept at route setting
    Fixed, // Option4(2): the date shown in Label10
};

// The cells (1 … 24, 0 for none chosen) and switches of the information digits.
struct InformationDigits
{
    bool rowNumberOn = false;
    int rowNumberCell = 0;
    bool rowNumberFromZero = false;
    bool seiriNumOn = false;
    int seiriNumCell = 0;
    bool routeNoOn = false;
    int routeNoCell = 0;
    bool columnOn = false;
    int column = 0; // fare data column 1 … 150, 0 for none chosen
    int columnCell = 0;
};

} // namespace settings
