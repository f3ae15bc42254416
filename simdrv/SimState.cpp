#include "simdrv/SimState.h"

#include "simdrv/SimAtomic.h"

namespace simdrv {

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

bool RegisterFile::ValidAccess(int32_t card, int32_t offset, int width)
{
    return card >= 0 && card < kMaxCards && (width == 1 || width == 2 || width == 4) && offset >= 0 &&
           offset <= kRegisterBytes - width && offset % width == 0;
}

uint32_t* RegisterFile::Word(int32_t card, int32_t offset) const { return &state_->regs[card][offset / 4]; }

// Narrow accesses are done on the containing 32-bit word, so the file only ever
// sees 32-bit atomics and byte n of a register is bits 8n..8n+7 of its value.
uint32_t RegisterFile::Read(int32_t card, int32_t offset, int width) const
{
    const uint32_t v = Load(Word(card, offset));
    if (width == 4)
        return v;
    const uint32_t mask = width == 1 ? 0xFFu : 0xFFFFu;
    return (v >> (8 * (offset % 4))) & mask;
}

void RegisterFile::Write(int32_t card, int32_t offset, int width, uint32_t value)
{
    uint32_t* w = Word(card, offset);
    if (width == 4) {
        Store(w, value);
    } else {
        const int shift = 8 * (offset % 4);
        const uint32_t mask = (width == 1 ? 0xFFu : 0xFFFFu) << shift;
        uint32_t old = Load(w);
        while (!__atomic_compare_exchange_n(w, &old, (old & ~mask) | ((value << shift) & mask), false, __ATOMIC_SEQ_CST,
                                            __ATOMIC_SEQ_CST)) {
        }
    }
    // Loopback: whatever the outputs now hold shows up on the inputs.
    if (offset / 4 == 0 && Loopback())
        Store(&state_->regs[card][1], Load(w));
}

void RegisterFile::SetBits(int32_t card, int32_t offset, uint32_t mask, bool on)
{
    uint32_t* w = Word(card, offset);
    if (on)
        __atomic_fetch_or(w, mask, __ATOMIC_SEQ_CST);
    else
        __atomic_fetch_and(w, ~mask, __ATOMIC_SEQ_CST);
    if (offset / 4 == 0 && Loopback())
        Store(&state_->regs[card][1], Load(w));
}

bool RegisterFile::Loopback() const { return Load(&state_->loopback) != 0; }

void RegisterFile::SetLoopback(bool on) { Store(&state_->loopback, on ? 1 : 0); }

void RegisterFile::Reset(const Config& cfg) { Fill(state_, cfg); }

} // namespace simdrv
