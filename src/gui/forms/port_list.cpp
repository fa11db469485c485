/*
 * Counts live Holders; while any lives, refresh() keeps the platform's answer and ports() serves
 * it, and forget() or the last holder's end drops it.
 */
#include "gui/forms/port_list.h"

#include "link/TSerialPort.h"

namespace portlist {
namespace {

int holders = 0;
bool held = false;
QStringList list;

} // namespace

Holder::Holder()
{
    ++holders;
}

Holder::~Holder()
{
    if (--holders == 0) {
        held = false;
        list.clear();
    }
}

void Holder::forget()
{
    held = false;
    list.clear();
}

QStringList ports()
{
    return held ? list : refresh();
}

QStringList refresh()
{
    const QStringList now = TSerialPort::availablePorts();
    if (holders > 0) {
        list = now;
        held = true;
    }
    return now;
}

} // namespace portlist
