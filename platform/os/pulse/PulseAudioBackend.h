#pragma once
// The audio backend over the desktop's audio server (its native protocol,
// which sound servers of either kind on this desktop speak).
//
// The default output endpoint is the server's default sink; its sessions are
// the sink inputs playing on it, plus one system-sounds session for
// event-role sounds. Every call is synchronous and bounded by a timeout, so
// a hung server cannot freeze the program; an unreachable server looks like
// a machine without an output device, and the backend reconnects by itself
// once the server is back.

#include <cstdint>
#include <memory>

#include "platform/os/AudioBackend.h"

// What the backend has asked of the server so far, for measurements and
// tests of its caching.
struct TPulseAudioCounters {
  // Times the backend waited for the server; requests sent together share one.
  uint64_t RoundTrips = 0;
  // Requests sent to the server.
  uint64_t Requests = 0;
  // Attempts to connect, successful or not.
  uint64_t ConnectAttempts = 0;
  // Sessions for which the backend keeps a name or icon path this program
  // gave them (the server keeps none for other programs' streams).
  uint64_t LabelledSessions = 0;
};

struct TPulseAudioOptions {
  // How long one call may wait for the server before it fails.
  int CallTimeoutMs = 1000;
  // On a server that does not announce changes to its stream-restore
  // database (PipeWire's pulse server), how old the backend's reading of the
  // stored level of event sounds may grow before a call reads it again
  // although nothing was announced, so that a level another program stored
  // shows; 0: never. With the mixer polling, that is one round trip of one
  // request per this span while nothing changes; none on a server that
  // announces its changes.
  int UnannouncedChangeCheckMs = 2000;
  // The client name the server shows for this program.
  const char* ClientName = "Volume Mixer";
  // Where the backend counts its work, when given; it must outlive the backend
  // and every object the backend handed out.
  TPulseAudioCounters* Counters = nullptr;
};

std::shared_ptr<IAudioBackend> CreatePulseAudioBackend(const TPulseAudioOptions& Options = {});
