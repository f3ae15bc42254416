/*
 * Implements register access for the simulated cards on top of storage that may be a shared state
 * file or private memory. Reads, writes, bit changes, loopback and reset each pass a small
 * function to Access, which picks the storage, runs the function on it and keeps the private copy
 * current. When the file fails, Lose switches to that private copy, so the registers carry on from
 * the last values seen.
 */
#include "simdrv/SimState.h"

#include "simdrv/SimAtomic.h"

#include <cstdio>
#include <utility>

namespace simdrv {

// Leaves the header alone, so Reset can run it on a live file. Loopback is only flagged here:
// inputs keep initialInputs until the next write to the outputs word.
void RegisterFile::Fill(StateLayout* s, const Config& cfg)
{
    for (int i = 0; i < kMaxCards; ++i) {
        const bool configured = static_cast<std::size_t>(i) < cfg.cards.size();
        Store(&s->regs[i][0], configured ? cfg.cards[i].initialOutputs : 0);
        Store(&s->regs[i][1], configured ? cfg.cards[i].initialInputs : 0);
        Store(&s->regs[i][2], 0);
        Store(&s->regs[i][3], 0);
    }
    Store(&s->loopback, cfg.initialLoopback ? 1 : 0);
}

void RegisterFile::Initialise(StateLayout* s, const Config& cfg)
{
    Fill(s, cfg);
    Store(&s->version, kStateVersion);
    Store(&s->size, sizeof(StateLayout));
    Store(&s->slots, kMaxCards);
    Store(&s->magic, kStateMagic); // last: marks the file complete
}

bool RegisterFile::Valid(const StateLayout* s)
{
    return Load(&s->magic) == kStateMagic && Load(&s->version) == kStateVersion &&
           Load(&s->size) == sizeof(StateLayout) && Load(&s->slots) == static_cast<uint32_t>(kMaxCards);
}

RegisterFile::RegisterFile(const Config& cfg)
    : onLost_([](const std::string& why) {
          std::fprintf(stderr, "carddrv-sim: state file refused (%s); registers are private to this process\n",
                       why.c_str());
      })
{
    private_ = AllocatePrivate();
    private_->magic = kStateMagic;
    private_->version = kStateVersion;
    private_->size = sizeof(StateLayout);
    private_->slots = kMaxCards;
    Fill(private_, cfg);
    state_ = private_;
}

RegisterFile::~RegisterFile()
{
    // Without a mapping state_ equals private_, which must be released only once, below.
    if (state_ != private_)
        Unmap(state_);
    FreePrivate(private_);
    CloseFile();
}

// Const because a plain read can discover the loss. The private registers are not touched, and the
// switch is complete before the handler runs.
void RegisterFile::Lose(const std::string& why) const
{
    if (state_ != private_)
        Unmap(state_);
    state_ = private_;
    CloseFile();
    if (onLost_)
        onLost_(why);
}

void RegisterFile::Copy(const StateLayout* from, StateLayout* to)
{
    for (int i = 0; i < kMaxCards; ++i)
        for (int w = 0; w < kRegisterBytes / 4; ++w)
            Store(&to->regs[i][w], Load(&from->regs[i][w]));
    Store(&to->loopback, Load(&from->loopback));
}

// Called by Attach once the file is checked: what it holds now is what we carry on from
// should it be lost, and any earlier mapping goes.
void RegisterFile::Adopt(const StateLayout& snapshot, StateLayout* mapped, int fd, const std::string& path,
                         uint64_t volume, uint64_t index)
{
    Copy(&snapshot, private_);
    if (state_ != private_)
        Unmap(state_);
    // Must precede the assignment of fd_, or the new descriptor would be closed instead of the old
    // one.
    CloseFile();
    state_ = mapped != nullptr ? mapped : private_;
    fd_ = fd;
    path_ = path;
    fileVolume_ = volume;
    fileIndex_ = index;
}

// The bound subtracts from the constant, so a huge offset cannot overflow. Slots up to kMaxCards
// pass even when unconfigured; the caller checks that.
bool RegisterFile::ValidAccess(int32_t card, int32_t offset, int width)
{
    return card >= 0 && card < kMaxCards && (width == 1 || width == 2 || width == 4) && offset >= 0 &&
           offset <= kRegisterBytes - width && offset % width == 0;
}

// Narrow accesses are done on the containing 32-bit word, so the file only ever
// sees whole words and byte n of a register is bits 8n..8n+7 of its value.
uint32_t RegisterFile::Read(int32_t card, int32_t offset, int width) const
{
    uint32_t v = 0;
    Access(false, [&](StateLayout* s) { v = Load(&s->regs[card][offset / 4]); });
    if (width == 4)
        return v;
    const uint32_t mask = width == 1 ? 0xFFu : 0xFFFFu;
    // Offset 6, width 2 takes word 1 shifted by 16: 0xAABBCCDD gives 0xAABB.
    return (v >> (8 * (offset % 4))) & mask;
}

void RegisterFile::Write(int32_t card, int32_t offset, int width, uint32_t value)
{
    // May run twice, on the file's content and again on the private registers if writing back
    // fails, so it must be repeatable.
    Access(true, [&](StateLayout* s) {
        uint32_t* w = &s->regs[card][offset / 4];
        if (width == 4) {
            Store(w, value);
        } else {
            const int shift = 8 * (offset % 4);
            // Offset 5, width 1, value 0x1FF gives shift 8 and mask 0xFF00: the word receives
            // 0xFF00 there and keeps its other bits.
            const uint32_t mask = (width == 1 ? 0xFFu : 0xFFFFu) << shift;
            uint32_t old = Load(w);
            while (!__atomic_compare_exchange_n(w, &old, (old & ~mask) | ((value << shift) & mask), false,
                                                __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
            }
        }
        Mirrored(s, card, offset);
    });
}

// The mask covers the whole 32-bit word; offset only selects the word and does not shift the mask.
void RegisterFile::SetBits(int32_t card, int32_t offset, uint32_t mask, bool on)
{
    Access(true, [&](StateLayout* s) {
        uint32_t* w = &s->regs[card][offset / 4];
        if (on)
            __atomic_fetch_or(w, mask, __ATOMIC_SEQ_CST);
        else
            __atomic_fetch_and(w, ~mask, __ATOMIC_SEQ_CST);
        Mirrored(s, card, offset);
    });
}

// After a write: loopback copies whatever the outputs now hold to the inputs.
void RegisterFile::Mirrored(StateLayout* s, int32_t card, int32_t offset)
{
    if (offset / 4 == 0 && Load(&s->loopback) != 0)
        Store(&s->regs[card][1], Load(&s->regs[card][0]));
}

bool RegisterFile::Loopback() const
{
    uint32_t on = 0;
    Access(false, [&](StateLayout* s) { on = Load(&s->loopback); });
    return on != 0;
}

void RegisterFile::SetLoopback(bool on)
{
    // Inputs do not change until the outputs word is next written.
    Access(true, [&](StateLayout* s) { Store(&s->loopback, on ? 1 : 0); });
}

void RegisterFile::Reset(const Config& cfg)
{
    Access(true, [&](StateLayout* s) { Fill(s, cfg); });
}

} // namespace simdrv
