/* The C interface of libsonira-mbrola.so, the MBROLA synthesizer's interface: phoneme
   lines in ("name duration [position pitch]..." in milliseconds, percent and hertz, ";"
   starting a comment, "#" flushing), 16-bit mono samples out at the database's rate. One
   synthesizer per process; not thread-safe. */
#ifndef SONIRA_MBROLA_H
#define SONIRA_MBROLA_H

#ifdef __cplusplus
extern "C" {
#endif

#define SONIRA_MBROLA_API __attribute__((visibility("default")))

/* Sample formats of readtype_MBR. */
enum { MBR_LIN16 = 0, MBR_ULAW = 1, MBR_ALAW = 2, MBR_LIN8 = 3 };

/* Opens the voice database at that path; negative when it cannot be used. */
SONIRA_MBROLA_API int init_MBR(char* database);
/* The same, with phonemes renamed ("from to" pairs) and cloned ("from to" pairs); either
   may be null. */
SONIRA_MBROLA_API int init_rename_MBR(char* database, char* renames, char* clones);
/* Takes phoneme lines; negative on a fault, which lastError_MBR then reports. */
SONIRA_MBROLA_API int write_MBR(char* lines);
/* Synthesizes everything written so far. */
SONIRA_MBROLA_API int flush_MBR(void);
/* Up to `wanted` samples into `samples`; how many, 0 when none are ready. */
SONIRA_MBROLA_API int read_MBR(short* samples, int wanted);
/* The same in one of the formats above; `wanted` counts samples. */
SONIRA_MBROLA_API int readtype_MBR(char* buffer, int wanted, int type);
/* Releases the database. */
SONIRA_MBROLA_API void close_MBR(void);
/* Forgets everything written and not yet read, and the last error. */
SONIRA_MBROLA_API void reset_MBR(void);
/* Non-zero when a call failed since the last reset. */
SONIRA_MBROLA_API int lastError_MBR(void);
/* The last error's text, cut to fit `size` bytes with its zero; its code. */
SONIRA_MBROLA_API int lastErrorStr_MBR(char* buffer, int size);
/* Non-zero: a missing diphone is skipped silently instead of failing the write. */
SONIRA_MBROLA_API void setNoError_MBR(int noError);
SONIRA_MBROLA_API int getNoError_MBR(void);
/* Output sample rate; the database's own after init. */
SONIRA_MBROLA_API void setFreq_MBR(int frequency);
SONIRA_MBROLA_API int getFreq_MBR(void);
SONIRA_MBROLA_API void setVolumeRatio_MBR(float ratio);
SONIRA_MBROLA_API float getVolumeRatio_MBR(void);
SONIRA_MBROLA_API void getVersion_MBR(char* buffer, int size);
/* Line `index` of the database's description; its length, 0 past the last. */
SONIRA_MBROLA_API int getDatabaseInfo_MBR(char* buffer, int size, int index);
/* Replaces the phoneme line reader: a function returning the next phoneme. Null restores
   the built-in one. Kept for completeness; the built-in reader is the only one used. */
SONIRA_MBROLA_API void setParser_MBR(void* parser);
/* A phoneme built by hand: name and length in milliseconds, then pitch points. */
SONIRA_MBROLA_API void* init_Phone(char* name, float length);
SONIRA_MBROLA_API void reset_Phone(void* phone);
SONIRA_MBROLA_API void close_Phone(void* phone);
SONIRA_MBROLA_API void appendf0_Phone(void* phone, float position, float frequency);

#ifdef __cplusplus
}
#endif

#endif
