#include "hosts/stream/tty_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace hosts {

using pc::Milliseconds;

namespace {

// A pipe whose writing end does not block, like the terminal the host opens.
struct Pipe {
  int ends[2] = {-1, -1};
  Pipe() {
    EXPECT_EQ(pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    fcntl(ends[1], F_SETPIPE_SZ, 4096);
  }
  ~Pipe() {
    for (int end : ends)
      if (end >= 0) close(end);
  }
  std::string ReadAll() {
    std::string got;
    char buffer[4096];
    ssize_t n;
    while ((n = read(ends[0], buffer, sizeof buffer)) > 0)
      got.append(buffer, static_cast<size_t>(n));
    return got;
  }
};

TEST(TtyWriter, WhatTheDescriptorCannotTakeWaitsAndGoesInOrderLater) {
  Pipe pipe;
  TtyWriter writer(pipe.ends[1]);
  std::string sent;
  for (int i = 0; i < 20000; ++i) sent += static_cast<char>('a' + i % 26);
  writer.Send(sent.substr(0, 10000));
  EXPECT_TRUE(writer.Pending()) << "a lagging reader leaves bytes waiting";
  writer.Send(sent.substr(10000));
  std::string got;
  while (writer.Pending()) {
    got += pipe.ReadAll();
    writer.Flush();
  }
  got += pipe.ReadAll();
  EXPECT_EQ(got, sent);
  EXPECT_FALSE(writer.Lost());
}

// What replaces waiting bytes is all that waits after it, however often it comes: a frozen reader
// holds the writer to one message. The sequence cut short is ended with CAN; bytes never begun
// need no CAN.
TEST(TtyWriter, ReplacedBytesDoNotPileUpBehindAFrozenReader) {
  Pipe pipe;
  TtyWriter writer(pipe.ends[1]);
  std::string frame(10000, 'f');
  writer.Send(frame);
  ASSERT_TRUE(writer.Pending());
  for (int i = 0; i < 10000; ++i) writer.Replace("message");
  std::string got;
  while (writer.Pending()) {
    got += pipe.ReadAll();
    writer.Flush();
  }
  got += pipe.ReadAll();
  ASSERT_GT(got.size(), 8u);
  size_t taken = got.size() - 8;
  EXPECT_LT(taken, frame.size());
  EXPECT_EQ(got, frame.substr(0, taken) + "\x18message");

  // The pipe filled by someone else: the writer's bytes wait whole.
  size_t filled = 0;
  while (write(pipe.ends[1], "x", 1) == 1) ++filled;
  writer.Send("never begun");
  writer.Replace("message");
  std::string after;
  while (writer.Pending()) {
    after += pipe.ReadAll();
    writer.Flush();
  }
  after += pipe.ReadAll();
  EXPECT_EQ(after, std::string(filled, 'x') + "message");
}

// A frame of UTF-8 cut short in the middle of a character: the character is finished before the
// CAN, which a terminal would otherwise take into it, however often the bytes are replaced.
TEST(TtyWriter, ACharacterCutShortIsFinishedBeforeTheCan) {
  Pipe pipe;
  TtyWriter writer(pipe.ends[1]);
  std::string frame;
  while (frame.size() < 10000) frame += "\xe2\x94\x80";
  writer.Send(frame);
  ASSERT_TRUE(writer.Pending());
  for (int i = 0; i < 100; ++i) writer.Replace("message");
  std::string got;
  while (writer.Pending()) {
    got += pipe.ReadAll();
    writer.Flush();
  }
  got += pipe.ReadAll();
  size_t can = got.find('\x18');
  ASSERT_NE(can, std::string::npos);
  EXPECT_EQ(can % 3, 0u) << "the CAN comes between characters";
  EXPECT_EQ(got, frame.substr(0, can) + "\x18message");
}

TEST(TtyWriter, AGoneReaderLosesTheDescriptorAndEndsTheWaits) {
  // As on the terminal host, a write to a gone reader fails instead of ending the process.
  signal(SIGPIPE, SIG_IGN);
  Pipe pipe;
  TtyWriter writer(pipe.ends[1]);
  writer.Send(std::string(100000, 'x'));
  ASSERT_TRUE(writer.Pending());
  close(pipe.ends[0]);
  pipe.ends[0] = -1;
  writer.FlushWithin(Milliseconds(2000));
  EXPECT_TRUE(writer.Lost());
  writer.Send("more");
  EXPECT_FALSE(writer.Pending()) << "nothing more is kept for a descriptor that has gone";
}

}  // namespace
}  // namespace hosts
