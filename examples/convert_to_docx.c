/*
 * A front end in C: registers the callbacks through which the library
 * reports failures, converts one PDF to a Word document with the Word
 * converter's one-call Convert, and prints what went wrong, if anything.
 *
 *     convert_to_docx input.pdf output.docx
 *
 * Exit status: 0 when the document was written, 1 otherwise.
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <uchar.h>

/* The exports this program calls, as the library's export lists give them. */
typedef void (*MessageCallback)(const char* message);
typedef void (*ArgumentCallback)(const char* message, const char* parameterName);
typedef void (*PathCallback)(const char16_t* path);
typedef void* (*StringCallback)(const char16_t* text);

void SWIGRegisterExceptionCallbacks_NorvaFrameworkNative(MessageCallback application, MessageCallback arithmetic,
                                                         MessageCallback divideByZero, MessageCallback indexOutOfRange,
                                                         MessageCallback invalidCast, MessageCallback invalidOperation,
                                                         MessageCallback io, MessageCallback nullReference,
                                                         MessageCallback outOfMemory, MessageCallback overflow,
                                                         MessageCallback system);
void SWIGRegisterExceptionArgumentCallbacks_NorvaFrameworkNative(ArgumentCallback argument,
                                                                 ArgumentCallback argumentNull,
                                                                 ArgumentCallback argumentOutOfRange);
void SWIGRegisterStringCallback_NorvaFrameworkNative(StringCallback callback);
void RegisterNorvaExceptionsCallbacks(MessageCallback general, MessageCallback invalidOperation,
                                      MessageCallback frameworkError, PathCallback fileNotFound,
                                      MessageCallback notImplemented);
int32_t NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_2(const char16_t* source, const char16_t* target,
                                                                     uint32_t overwrite);
void NorvaFramework_Platform_Platform_Terminate(void);

/* A failure is raised in the front end's language; here it is printed. */
static int failures = 0;

static void Failed(const char* message)
{
    fprintf(stderr, "failed: %s\n", message);
    ++failures;
}

static void ArgumentFailed(const char* message, const char* parameterName)
{
    fprintf(stderr, "failed: %s (%s)\n", message, parameterName != NULL ? parameterName : "?");
    ++failures;
}

static void NotFound(const char16_t* path)
{
    fputs("failed: file not found: ", stderr);
    for (; *path != 0; ++path) {
        fputc(*path < 0x80 ? (char)*path : '?', stderr);
    }
    fputc('\n', stderr);
    ++failures;
}

/* Strings the library hands back would become the front end's own strings;
 * this program asks for none. */
static void* NoString(const char16_t* text)
{
    (void)text;
    return NULL;
}

/* The boundary's text is UTF-16: the UTF-8 of the command line, converted. */
static char16_t* Utf16(const char* utf8)
{
    const size_t length = strlen(utf8);
    char16_t* out = malloc((length + 1) * sizeof(char16_t));
    size_t n = 0;
    if (out == NULL) {
        return NULL;
    }
    for (const unsigned char* p = (const unsigned char*)utf8; *p != 0;) {
        uint32_t c = *p++;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra) {
            c = (c << 6) | (*p++ & 0x3F);
        }
        if (c >= 0x10000) {
            out[n++] = (char16_t)(0xD800 + ((c - 0x10000) >> 10));
            c = 0xDC00 + ((c - 0x10000) & 0x3FF);
        }
        out[n++] = (char16_t)c;
    }
    out[n] = 0;
    return out;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s input.pdf output.docx\n", argv[0]);
        return 2;
    }
    SWIGRegisterExceptionCallbacks_NorvaFrameworkNative(Failed, Failed, Failed, Failed, Failed, Failed, Failed, Failed,
                                                        Failed, Failed, Failed);
    SWIGRegisterExceptionArgumentCallbacks_NorvaFrameworkNative(ArgumentFailed, ArgumentFailed, ArgumentFailed);
    SWIGRegisterStringCallback_NorvaFrameworkNative(NoString);
    RegisterNorvaExceptionsCallbacks(Failed, Failed, Failed, NotFound, Failed);

    char16_t* source = Utf16(argv[1]);
    char16_t* target = Utf16(argv[2]);
    if (source == NULL || target == NULL) {
        fputs("failed: out of memory\n", stderr);
        return 1;
    }
    /* The status is the engine's: 0 when the document was written. A call
     * that failed through a callback returns 0 as well: its callback told. */
    const int32_t status = NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_2(source, target, 1);
    free(source);
    free(target);
    NorvaFramework_Platform_Platform_Terminate();
    if (status != 0) {
        fprintf(stderr, "failed: the conversion's status is %d\n", (int)status);
    }
    if (status != 0 || failures != 0) {
        return 1;
    }
    printf("wrote %s\n", argv[2]);
    return 0;
}
