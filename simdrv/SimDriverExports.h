/*
 * The 29 exports of libCARDDRV.so that our programs never call. The settings
 * program resolves every export by name at start, so the simulated library
 * must have them; their behaviour is deliberately dull. The four exports the
 * programs do call are declared in carddrv/CardDriver.h.
 *
 * All integers are 32 bits. `card` is a card index; an index that is not a
 * configured card makes every function return 0 and do nothing.
 *
 * | Export                         | Simulated behaviour                                      |
 * |--------------------------------|----------------------------------------------------------|
 * | QueryBARBase(card, bar)        | 0: there is no real I/O window                           |
 * | WaitForIRQ(card)               | returns 0 at once (no interrupts are simulated)          |
 * | COSWaitForIRQ(card)            | returns 0 at once                                        |
 * | WDGHandleIRQ(card)             | returns 0                                                |
 * | AbortRequest(card)             | returns 0                                                |
 * | CloseCard(card)                | returns 0; the card stays usable                         |
 * | WDGInit(card)                  | stops the watchdog, clears its settings; returns 0       |
 * | WDGSetTimeout(card, ms)        | remembers the timeout; returns 0                         |
 * | WDGSetResetDuration(card, ms)  | remembers the duration; returns 0                        |
 * | WDGPet(card)                   | returns 0; nothing ever times out                        |
 * | WDGReadTemp(card)              | 0: no sensor                                             |
 * | WDGReadStatus(card)            | 1 between WDGStart and WDGStop, else 0                   |
 * | WDGStart(card), WDGStop(card)  | set / clear the running flag; return 0                   |
 * | EmergencyReboot()              | does nothing, returns 0                                  |
 * | InPortB/InPort/InPortL/        | absolute port reads: 0                                   |
 * |   InPortDWord(port)            |                                                          |
 * | OutPortB/OutPort/OutPortL/     | absolute port writes: ignored, return 0                  |
 * |   OutPortDWord(port, value)    |                                                          |
 * | RelInPortB/RelInPort/          | 8/16/32-bit read of the card's simulated registers;      |
 * |   RelInPortDWord(card, offset) | DWord is the same as L                                   |
 * | RelOutPortB/RelOutPort/        | 8/16/32-bit write (low bits of value); 1 when written,   |
 * |   RelOutPortDWord(card, off, v)| 0 when card or offset is invalid                         |
 *
 * Register offsets run 0..15 per card and must be a multiple of the access
 * width; other offsets read 0 and are not written. Byte n of a register is
 * bits 8n..8n+7 of its 32-bit value.
 */
#ifndef SIMDRV_SIMDRIVEREXPORTS_H
#define SIMDRV_SIMDRIVEREXPORTS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint32_t QueryBARBase(int32_t card, int32_t bar);
int32_t WaitForIRQ(int32_t card);
int32_t COSWaitForIRQ(int32_t card);
int32_t WDGHandleIRQ(int32_t card);
int32_t AbortRequest(int32_t card);
int32_t CloseCard(int32_t card);
int32_t WDGInit(int32_t card);
int32_t WDGSetTimeout(int32_t card, uint32_t milliseconds);
int32_t WDGSetResetDuration(int32_t card, uint32_t milliseconds);
int32_t WDGPet(int32_t card);
int32_t WDGReadTemp(int32_t card);
int32_t WDGReadStatus(int32_t card);
int32_t WDGStart(int32_t card);
int32_t WDGStop(int32_t card);
int32_t EmergencyReboot(void);

uint32_t InPortB(uint32_t port);
uint32_t OutPortB(uint32_t port, uint32_t value);
uint32_t InPort(uint32_t port);
uint32_t OutPort(uint32_t port, uint32_t value);
uint32_t InPortL(uint32_t port);
uint32_t OutPortL(uint32_t port, uint32_t value);
uint32_t InPortDWord(uint32_t port);
uint32_t OutPortDWord(uint32_t port, uint32_t value);

uint32_t RelInPortB(int32_t card, int32_t offset);
uint32_t RelOutPortB(int32_t card, int32_t offset, uint32_t value);
uint32_t RelInPort(int32_t card, int32_t offset);
uint32_t RelOutPort(int32_t card, int32_t offset, uint32_t value);
uint32_t RelInPortDWord(int32_t card, int32_t offset);
uint32_t RelOutPortDWord(int32_t card, int32_t offset, uint32_t value);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* SIMDRV_SIMDRIVEREXPORTS_H */
