/*
 * The card maker's driver library (libCARDDRV.so) as our programs see it.
 *
 * Only the four exports the programs actually call are declared here. The
 * library has 29 more; the run-time binding (carddrv/LLCARDDRV.h) binds all
 * 33 by name, and nothing calls the other 29.
 *
 * Cards are addressed by index 0..GetNumCards()-1. Every integer crossing
 * this boundary is 32 bits wide. The device IDs of the card family and their
 * channel counts are in carddrv/CardFamily.h.
 */
#ifndef CARDDRV_CARDDRIVER_H
#define CARDDRV_CARDDRIVER_H

#include <stdint.h>

/* Register offsets for RelInPortL / RelOutPortL. */
#define CARDDRV_REG_OUTPUTS 0 /* FET outputs: bit n drives output n */
#define CARDDRV_REG_INPUTS 4  /* isolated inputs: bit n is input n */

/* Capacity of the name buffer handed to QueryCardInfo, terminator included. */
#define CARDDRV_NAME_CAPACITY 256

#ifdef __cplusplus
extern "C" {
#endif

/* Number of cards present; <= 0 means none. */
int32_t GetNumCards(void);

/*
 * Describes card `card`. On entry *nameSize holds the capacity of `name`
 * (callers pass CARDDRV_NAME_CAPACITY); on success it holds the name length
 * counting the terminating zero. `reserved` is always passed as null.
 * Returns non-zero when *deviceId, *nameSize and name were filled in; zero
 * means the card must be skipped.
 *
 * Do not trust the result blindly: the size may be 0 or larger than the
 * buffer, and the name may lack its terminating zero.
 */
int32_t QueryCardInfo(int32_t card, uint32_t* deviceId, void* reserved, uint32_t* nameSize, char* name);

/* Reads the 32-bit register at byte offset `offset` of card `card`. */
uint32_t RelInPortL(int32_t card, int32_t offset);

/* Writes the 32-bit register at byte offset `offset` of card `card`. Callers ignore the result. */
uint32_t RelOutPortL(int32_t card, int32_t offset, uint32_t value);

/* Pointer types for code that binds the exports by name at run time. */
typedef int32_t (*CardDrvGetNumCardsFn)(void);
typedef int32_t (*CardDrvQueryCardInfoFn)(int32_t, uint32_t*, void*, uint32_t*, char*);
typedef uint32_t (*CardDrvRelInPortLFn)(int32_t, int32_t);
typedef uint32_t (*CardDrvRelOutPortLFn)(int32_t, int32_t, uint32_t);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* CARDDRV_CARDDRIVER_H */
