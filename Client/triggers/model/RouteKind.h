#pragma once
// What a route name makes of an order, as the order record's route parser reads it on an
// empty order: the one classification of the order editors and the basket file reader.
// Plain value; GUI thread.

#include <string>

struct RouteKind
{
    // The editors' own entry for a stop order, whose type the stop type list then chooses.
    static constexpr const char* kStopEntry = "STOP";

    bool valid = false;     // the parser takes the name
    bool market = false;    // a market route
    bool stop = false;      // a name the parser reads as a stop route ("ARCAS")
    bool stopEntry = false; // the name is kStopEntry

    static RouteKind Of(const std::string& name);
};
