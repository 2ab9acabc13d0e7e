// The mapped ranges and the SIGBUS handler (see mapped_files.h). The handler
// may run on any thread, while another maps or unmaps, so each slot is taken
// and given back through its atomic state, and the handler reads a slot only
// once it is live. It calls only what is safe in a signal handler: no
// allocation, no stdio.
#include "search/mapped_files.h"

#ifndef _WIN32
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>

namespace {

enum SlotState { SLOT_FREE, SLOT_TAKEN, SLOT_LIVE };

struct MappedSlot {
    std::atomic<int> state{SLOT_FREE};
    const char *start = nullptr;
    size_t length = 0;
    char name[MAPPED_NAME_SIZE];  // prepared at map time: the handler copies nothing
};

MappedSlot slots[MAPPED_FILES_MAX];
char program[MAPPED_PROGRAM_SIZE];  // "" until a tool names itself
std::atomic<bool> installed{false};

void Copy(char *to, size_t room, const char *from)
{
    size_t n = strlen(from);
    n = n < room - 1 ? n : room - 1;
    memcpy(to, from, n);
    to[n] = '\0';
}

void OnBusError(int signal, siginfo_t *info, void *)
{
    const char *at = (const char *)info->si_addr;
    for (MappedSlot &slot : slots) {
        // si_addr is the fault's only when the kernel sent the signal.
        if (info->si_code <= 0 || slot.state.load(std::memory_order_acquire) != SLOT_LIVE ||
            at < slot.start || at >= slot.start + slot.length)
            continue;
        static const char changed[] = " changed while it was being read\n";
        char message[MAPPED_PROGRAM_SIZE + 2 + MAPPED_NAME_SIZE + sizeof changed];
        size_t n = 0;
        auto put = [&](const char *text, size_t length) {
            memcpy(message + n, text, length);
            n += length;
        };
        if (program[0] != '\0') {
            put(program, strlen(program));
            put(": ", 2);
        }
        put(slot.name, strlen(slot.name));
        put(changed, sizeof changed - 1);
        ssize_t written = write(2, message, n);
        (void)written;  // nothing more can be done about it
        _exit(1);
    }
    // Not a mapped file's: the default action, as though no handler were here.
    struct sigaction plain;
    memset(&plain, 0, sizeof plain);
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    raise(signal);  // a fault's signal comes again when the handler returns
}

void Install()
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
    installed.store(true);
}

}  // namespace

void GuardMappedFiles(const char *name)
{
    Copy(program, sizeof program, name);
    Install();
}

const void *MapGuarded(int fd, size_t size, const char *name)
{
    if (!installed.load()) {
        struct sigaction now;
        if (sigaction(SIGBUS, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
            now.sa_handler == SIG_DFL)
            Install();
    }
    MappedSlot *slot = nullptr;
    for (MappedSlot &s : slots) {
        int expected = SLOT_FREE;
        if (s.state.compare_exchange_strong(expected, SLOT_TAKEN)) {
            slot = &s;
            break;
        }
    }
    if (slot == nullptr)
        return nullptr;
    void *mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
        slot->state.store(SLOT_FREE);
        return nullptr;
    }
    slot->start = (const char *)mapped;
    slot->length = size;
    Copy(slot->name, sizeof slot->name, name);
    slot->state.store(SLOT_LIVE, std::memory_order_release);
    return mapped;
}

void UnmapGuarded(const void *address, size_t size)
{
    // Forgotten before it is unmapped: the range may be mapped anew at once,
    // for a file of another name.
    for (MappedSlot &slot : slots) {
        if (slot.state.load(std::memory_order_acquire) == SLOT_LIVE && slot.start == address) {
            slot.state.store(SLOT_FREE, std::memory_order_release);
            break;
        }
    }
    munmap(const_cast<void *>(address), size);
}

#else

void GuardMappedFiles(const char *) {}

const void *MapGuarded(int, size_t, const char *)
{
    return nullptr;
}

void UnmapGuarded(const void *, size_t) {}

#endif
