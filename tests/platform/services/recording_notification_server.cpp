// A stand-in desktop for the notification tests: it owns
// org.freedesktop.Notifications on the session bus (and, with
// --service-manager, org.freedesktop.systemd1 too) and writes every call it
// gets to a file, one JSON object a line, flushed at once:
//   {"call":"Notify","app":"...","title":"...","text":"...","id":1}
//   {"call":"CloseNotification","id":1}
//   {"call":"StartTransientUnit","unit":"...","calendar":["..."],"service":"...","argv":["...",...]}
//   {"call":"StopUnit","unit":"..."}
// It prints "ready" on standard output once it owns its names and runs
// until it is sent SIGTERM.
//
//   recording_notification_server FILE [--service-manager]

#include <systemd/sd-bus.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// The signal handler does nothing but set this flag; the main loop checks it between bus waits, so
// the shutdown work runs outside the handler.
volatile std::sig_atomic_t stop = 0;
// Points to a stream that lives in main. It's set before the bus is opened, so it's valid by the
// time a handler runs.
std::ofstream* out = nullptr;
// Starts at 1 because the notification specification doesn't allow 0 as an identifier.
std::uint32_t nextId = 1;

// dump() escapes line breaks inside strings, which keeps each object on one line. The flush lets a
// test read the line while the server is still running.
void record(const nlohmann::json& j) {
    *out << j.dump() << "\n";
    out->flush();
}

// Reads the five leading arguments and leaves actions, hints and timeout unread. The call is
// recorded before the reply goes out, so a caller that has its identifier can count on the line
// being in the file. The replaces value is ignored: each call gets a new identifier.
int onNotify(sd_bus_message* m, void*, sd_bus_error*) {
    const char *app = nullptr, *icon = nullptr, *title = nullptr, *text = nullptr;
    std::uint32_t replaces = 0;
    int r = sd_bus_message_read(m, "susss", &app, &replaces, &icon, &title, &text);
    if (r < 0) return r;
    const std::uint32_t id = nextId++;
    record({{"call", "Notify"}, {"app", app}, {"title", title}, {"text", text}, {"id", id}});
    return sd_bus_reply_method_return(m, "u", id);
}

// Records the identifier as given, without checking that it was ever handed out, and answers with
// an empty reply.
int onClose(sd_bus_message* m, void*, sd_bus_error*) {
    std::uint32_t id = 0;
    const int r = sd_bus_message_read(m, "u", &id);
    if (r < 0) return r;
    record({{"call", "CloseNotification"}, {"id", id}});
    return sd_bus_reply_method_return(m, "");
}

// For an array, sd-bus takes the number of elements first, then the elements: here one, "body".
int onCapabilities(sd_bus_message* m, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "as", 1, "body");
}

// In order: server name, vendor, server version and the specification version it follows.
int onServerInformation(sd_bus_message* m, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "ssss", "recorder", "tests", "1", "1.2");
}

// Reads the (sv) entries of a unit's properties: the timer's calendar times
// and the service's command line.
int readProperties(sd_bus_message* m, nlohmann::json& j) {
    int r = sd_bus_message_enter_container(m, 'a', "(sv)");
    if (r < 0) return r;
    // Entering a container gives a positive value while there is another entry, 0 at the end of
    // the array and a negative error otherwise. That's why the loops here are followed by a check
    // of r.
    while ((r = sd_bus_message_enter_container(m, 'r', "sv")) > 0) {
        const char* key = nullptr;
        if ((r = sd_bus_message_read(m, "s", &key)) < 0) return r;
        if (std::strcmp(key, "TimersCalendar") == 0) {
            // The value is a variant around an array, so both layers have to be entered before the
            // pairs can be read. Only the second string of each pair, the calendar time, is kept.
            if ((r = sd_bus_message_enter_container(m, 'v', "a(ss)")) < 0) return r;
            if ((r = sd_bus_message_enter_container(m, 'a', "(ss)")) < 0) return r;
            const char *base = nullptr, *when = nullptr;
            while ((r = sd_bus_message_read(m, "(ss)", &base, &when)) > 0) j["calendar"].push_back(when);
            if (r < 0) return r;
            // Containers are left in the reverse order of entering: first the array, then the
            // variant.
            sd_bus_message_exit_container(m);
            sd_bus_message_exit_container(m);
        } else if (std::strcmp(key, "ExecStart") == 0) {
            if ((r = sd_bus_message_enter_container(m, 'v', "a(sasb)")) < 0) return r;
            if ((r = sd_bus_message_enter_container(m, 'a', "(sasb)")) < 0) return r;
            // Each command is a path, its argument list and a flag. The flag isn't recorded but
            // must still be read, or the struct couldn't be left.
            while ((r = sd_bus_message_enter_container(m, 'r', "sasb")) > 0) {
                const char* path = nullptr;
                char** argv = nullptr;
                int ignoreFailure = 0;
                if ((r = sd_bus_message_read(m, "s", &path)) < 0) return r;
                if ((r = sd_bus_message_read_strv(m, &argv)) < 0) return r;
                if ((r = sd_bus_message_read(m, "b", &ignoreFailure)) < 0) return r;
                j["path"] = path;
                // The list and each string in it are allocated for the caller, so both are freed
                // here; push_back has copied the text by then. The test of a covers a null list.
                for (char** a = argv; a && *a; ++a) {
                    j["argv"].push_back(*a);
                    std::free(*a);
                }
                std::free(argv);
                sd_bus_message_exit_container(m);
            }
            if (r < 0) return r;
            sd_bus_message_exit_container(m);
            sd_bus_message_exit_container(m);
        } else if ((r = sd_bus_message_skip(m, "v")) < 0) {
            return r;
        }
        // sd-bus refuses to leave a container that still has unread content, so each branch above
        // has to read or skip its value completely.
        sd_bus_message_exit_container(m);
    }
    if (r < 0) return r;
    // Leaves the message just after the property array, where the caller carries on reading.
    return sd_bus_message_exit_container(m);
}

// Follows the signature "ssa(sv)a(sa(sv))": unit name, mode, the unit's own properties, then
// further units with theirs. For a timer the first set supplies "calendar" and the attached
// service supplies "path" and "argv"; all of it ends up in one record.
int onStartTransientUnit(sd_bus_message* m, void*, sd_bus_error*) {
    const char *unit = nullptr, *mode = nullptr;
    int r = sd_bus_message_read(m, "ss", &unit, &mode);
    if (r < 0) return r;
    nlohmann::json j{{"call", "StartTransientUnit"}, {"unit", unit}};
    if ((r = readProperties(m, j)) < 0) return r;
    if ((r = sd_bus_message_enter_container(m, 'a', "(sa(sv))")) < 0) return r;
    while ((r = sd_bus_message_enter_container(m, 'r', "sa(sv)")) > 0) {
        const char* service = nullptr;
        if ((r = sd_bus_message_read(m, "s", &service)) < 0) return r;
        j["service"] = service;
        // The same object is passed again, so the service's command line joins the timer's
        // calendar instead of replacing it.
        if ((r = readProperties(m, j)) < 0) return r;
        sd_bus_message_exit_container(m);
    }
    if (r < 0) return r;
    sd_bus_message_exit_container(m);
    record(j);
    // The signature promises an object path for the job, so a fixed one is returned; no job object
    // is registered behind it, and nothing is started.
    return sd_bus_reply_method_return(m, "o", "/org/freedesktop/systemd1/job/1");
}

// Any unit name is accepted and recorded, whether or not it was started here.
int onStopUnit(sd_bus_message* m, void*, sd_bus_error*) {
    const char *unit = nullptr, *mode = nullptr;
    const int r = sd_bus_message_read(m, "ss", &unit, &mode);
    if (r < 0) return r;
    record({{"call", "StopUnit"}, {"unit", unit}});
    return sd_bus_reply_method_return(m, "o", "/org/freedesktop/systemd1/job/2");
}

// The signatures must match what the handlers read and reply: sd-bus checks an incoming call
// against them before it runs the handler.
const sd_bus_vtable kNotifications[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", onNotify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("CloseNotification", "u", "", onClose, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetCapabilities", "", "as", onCapabilities, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetServerInformation", "", "ssss", onServerInformation, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

const sd_bus_vtable kManager[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("StartTransientUnit", "ssa(sv)a(sa(sv))", "o", onStartTransientUnit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("StopUnit", "ss", "o", onStopUnit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

// sd-bus reports errors as negative errno values, hence the sign change for strerror. It returns
// the exit status, so main can report and leave in one statement.
int fail(const char* what, int r) {
    std::cerr << "recording_notification_server: " << what << ": " << std::strerror(-r) << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: recording_notification_server FILE [--service-manager]\n";
        return 2;
    }
    const bool manager = argc > 2 && std::strcmp(argv[2], "--service-manager") == 0;
    // Opened for appending, so what an existing record already holds is kept.
    std::ofstream file(argv[1], std::ios::app);
    out = &file;
    std::signal(SIGTERM, [](int) { stop = 1; });

    sd_bus* bus = nullptr;
    int r = sd_bus_open_user(&bus);
    if (r < 0) return fail("no session bus", r);
    // The object is registered before its name is requested, so a client that sees the name on the
    // bus finds the methods in place.
    if ((r = sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                      kNotifications, nullptr)) < 0)
        return fail("notifications object", r);
    // With no flags the request fails if another program owns the name, instead of queueing for
    // it, so "ready" is never printed without ownership.
    if ((r = sd_bus_request_name(bus, "org.freedesktop.Notifications", 0)) < 0) return fail("notifications name", r);
    if (manager) {
        if ((r = sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/systemd1", "org.freedesktop.systemd1.Manager",
                                          kManager, nullptr)) < 0)
            return fail("manager object", r);
        if ((r = sd_bus_request_name(bus, "org.freedesktop.systemd1", 0)) < 0) return fail("manager name", r);
    }
    // endl matters here: output to a pipe is buffered, and without the flush the test would stay
    // blocked waiting for this line.
    std::cout << "ready" << std::endl;
    while (!stop) {
        r = sd_bus_process(bus, nullptr);
        if (r < 0) return fail("processing", r);
        // A positive result means that something was handled and more may be queued, so the loop
        // waits only once there is nothing left to process.
        if (r > 0) continue;
        // Wakes at least every 100 ms to see a SIGTERM.
        r = sd_bus_wait(bus, 100'000);
        // A signal can interrupt the wait; that isn't an error, and the loop condition then sees
        // the flag.
        if (r < 0 && r != -EINTR) return fail("waiting", r);
    }
    // Sends replies that are still queued before the connection closes.
    sd_bus_flush_close_unref(bus);
    return 0;
}
