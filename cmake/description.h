/* <zenthrak/description.h> — what an application says it is, in the host's --help.
 *
 * An application may define app_description to return a text of one or more whole English
 * sentences, each starting with a capital letter and ending with a full stop, in plain ASCII:
 *
 *     const char *app_description(void) {
 *         return "Measures the gray level of a window of gray memory 0 under the pointer.";
 *     }
 *
 * --help prints it as it stands on a line of its own after the synopsis, then a line saying
 * that the program runs on the substitute host. It is the host's hook, not a host service: the
 * host calls it once, for --help, before the application starts. An application that does not
 * define it is linked all the same, and --help then names the program itself. */
#ifndef ZENTHRAK_DESCRIPTION_H
#define ZENTHRAK_DESCRIPTION_H

#ifdef __cplusplus
extern "C" {
#endif

/* The application's description for --help (see above); defined by the application. */
const char *app_description(void);

#ifdef __cplusplus
}
#endif

#endif
