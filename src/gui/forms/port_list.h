#pragma once
// The serial ports the programmer-choice forms offer. Asking the platform
// for its ports takes tens of milliseconds, too long to repeat for every
// form a project shows; so while a Holder lives (the project view holds
// one) the ports are asked once and every form shows that list, asked anew
// when the holder forgets it (a project opened) or the user opens a port
// list. With no holder every form asks the platform itself. GUI thread only.

#include <QStringList>

namespace portlist {

class Holder
{
public:
    Holder();
    ~Holder();
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;
    // The next form asks the platform anew.
    void forget();
};

// The ports, as TSerialPort::availablePorts gives them: the held list, or
// the platform's answer when none is held yet (then held while a holder
// lives).
QStringList ports();
// Asks the platform now; a holder keeps the answer.
QStringList refresh();

} // namespace portlist
