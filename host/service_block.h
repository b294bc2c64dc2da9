/* The parameter block of every host service, and the host's entries.
 *
 * This header is the one the host and the module share: both sides must agree on it byte for
 * byte. Everything else about the host stays on the host's side. */
#ifndef ZENTHRAK_SERVICE_BLOCK_H
#define ZENTHRAK_SERVICE_BLOCK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One word of a service block. Values are always signed 32-bit; on a machine with 64-bit
 * addresses the word is widened so that an address argument or result still fits. */
#if INTPTR_MAX == INT32_MAX
typedef int32_t HostWord;
#else
typedef intptr_t HostWord;
#endif

enum { SERVICE_WORDS = 15 };

/* Word 0: the service code on entry, the result on return. Words 1..13: the arguments in
 * order. Word 14 is never written. The caller owns the block; it is valid during the call. */
typedef struct ServiceBlock {
    HostWord word[SERVICE_WORDS];
} ServiceBlock;

/* Word 0 of a service whose code the host does not know. */
#define SERVICE_UNSUPPORTED (-9999999)

/* The key user service 1006 reports with the pointer: none, execute or cancel. A key is
 * reported once per press. */
enum { KEY_NONE = 0, KEY_EXECUTE = 1, KEY_CANCEL = 2 };

/* A C-library function handed to the host at start-up (its real type is the standard one). */
typedef void (*ClibFunction)(void);

/* The host's six entries. */
int32_t DLL_Initialize2(ClibFunction f1, ClibFunction f2, ClibFunction f3, ClibFunction f4,
                        ClibFunction f5, ClibFunction f6, ClibFunction f7, ClibFunction f8,
                        ClibFunction f9);
int32_t DLL_InitSystem(int32_t initialize_result);
int32_t DLL_FinishSystem(int32_t exit_code);
int32_t DLL_UserCallBaseFunction(ServiceBlock *block);
int32_t DLL_VexaCallBaseFunction(ServiceBlock *block);
int32_t DLL_VexaExtendCallBaseFunction(void);

#ifdef __cplusplus
}

static_assert(sizeof(HostWord) == sizeof(void *) || sizeof(HostWord) == 4,
              "a word holds a 32-bit value and an address");
static_assert(sizeof(ServiceBlock) == SERVICE_WORDS * sizeof(HostWord), "no padding");
#if INTPTR_MAX == INT32_MAX
static_assert(sizeof(ServiceBlock) == 60, "the device's own block: 15 words of 4 bytes");
#endif
#endif

#endif
