// A loopback stand-in for the chat-completions endpoint (the host reads DEEPSEEK_ENDPOINT):
// every request is answered with `content` as the assistant's message, and its body kept.
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";

export interface FakeChat {
  url: string;
  server: Server;
  bodies: string[];
}

export async function fakeChat(content: string): Promise<FakeChat> {
  const bodies: string[] = [];
  const server = createServer((request, response) => {
    let body = "";
    request.on("data", (chunk) => (body += chunk));
    request.on("end", () => {
      bodies.push(body);
      response.setHeader("Content-Type", "application/json");
      response.end(JSON.stringify({ choices: [{ message: { role: "assistant", content } }] }));
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return { url: `http://127.0.0.1:${port}/chat/completions`, server, bodies };
}
