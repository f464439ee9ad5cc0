// Read leases on files the program maps in place.
//
// A large model is used straight from the system's file cache, mapped into
// the program, instead of being copied into fresh memory. What keeps that
// safe is a read lease: while the program holds it, any other process that
// opens the file for writing, or truncates it, is held in its call until
// the program lets go. The lease's break arrives as SIGIO; its handler only
// names the file to a keeper thread, which calls back (there the mapping
// is replaced by a private copy) and lets the lease go. The keeper sleeps in
// a read of a pipe: it costs nothing while nobody writes.
#pragma once

// Called on the keeper thread with the descriptor whose lease is breaking.
// It must end the lease with EndReadLease.
typedef void (*LeaseBreakHandler)(int fd);

// Takes a read lease on fd, a regular file opened read-only; onBreak answers
// its break. False, with no lease taken, where leases cannot be had: another
// descriptor has the file open for writing, the file is not the user's, or
// its file system has no leases.
bool TakeReadLease(int fd, LeaseBreakHandler onBreak);
// Lets go of fd's lease. Closing fd alone does not when a forked child
// holds the same open file.
void EndReadLease(int fd);
