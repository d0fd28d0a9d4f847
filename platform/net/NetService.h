#pragma once
// The process-wide I/O service of the socket layer: a pool of I/O threads that run every
// connection's events. Started once at start-up and stopped at shutdown, from one thread.

// Starts the service; 0, or -1 when it is already running.
int StartNetService();
// Starts one more I/O thread; start-up calls it four times after StartNetService. 0, or -1
// when the service is not running.
int StartIoWorker();
// Closes every connection that has a socket, hard, and ends the I/O threads. Returns within
// about two seconds even when work is still queued; what is left never runs.
void StopNetService();
// True between StartNetService and StopNetService.
bool IsNetServiceRunning();
