// How every tfdata command ends on a failure: one line on the error stream and status 1, never an
// exception out of main.
#pragma once
#include <exception>
#include <new>
#include <ostream>

// Runs the command's body; Failure is the command's own usage or input error, with a Message.
template <class Failure, class Body> int GuardedCommand(std::ostream& err, Body&& body)
{
    try {
        return body();
    } catch (const Failure& f) {
        err << "tfdata: " << f.Message << "\n";
    } catch (const std::bad_alloc&) {
        err << "tfdata: memoria insuficiente\n";
    } catch (const std::exception& e) {
        err << "tfdata: " << e.what() << "\n";
    }
    return 1;
}
