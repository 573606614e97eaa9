/*
 * Builds the semaphores and threads on POSIX calls: a semaphore is a sem_t in its own heap block,
 * and a thread handle is a heap copy of the pthread_t, which AviThreadJoin frees, so a handle can
 * be joined only once.
 */
#include <pthread.h>
#include <semaphore.h>

#include <cstdlib>

#include "media/avi_threads.h"

struct AviSemaphore {
    sem_t sem;
};

AviSemaphore* AviSemCreate() {
    AviSemaphore* s = static_cast<AviSemaphore*>(malloc(sizeof(AviSemaphore)));
    if (s && sem_init(&s->sem, 0, 0) != 0) {
        free(s);
        return nullptr;
    }
    return s;
}

void AviSemFree(AviSemaphore* s) {
    if (!s) return;
    sem_destroy(&s->sem);
    free(s);
}

void AviSemPost(AviSemaphore* s) { sem_post(&s->sem); }

void AviSemWait(AviSemaphore* s) {
    // A signal handler can interrupt sem_wait with EINTR; without the retry the caller would go on
    // without a post.
    while (sem_wait(&s->sem) != 0) {}
}

struct ThreadStart {
    void (*fn)(void*);
    void* arg;
};

static void* Run(void* p) {
    // The started thread owns this block: it copies the fields out, then frees it before fn runs.
    ThreadStart start = *static_cast<ThreadStart*>(p);
    free(p);
    start.fn(start.arg);
    return nullptr;
}

void* AviThreadStart(void (*fn)(void*), void* arg) {
    ThreadStart* start = static_cast<ThreadStart*>(malloc(sizeof(ThreadStart)));
    pthread_t* t = static_cast<pthread_t*>(malloc(sizeof(pthread_t)));
    if (!start || !t) {
        free(start);
        free(t);
        return nullptr;
    }
    *start = {fn, arg};
    if (pthread_create(t, nullptr, Run, start) != 0) {
        free(start);
        free(t);
        return nullptr;
    }
    return t;
}

void AviThreadJoin(void* thread) {
    if (!thread) return;
    pthread_join(*static_cast<pthread_t*>(thread), nullptr);
    free(thread);
}
