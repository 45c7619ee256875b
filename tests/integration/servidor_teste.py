#!/usr/bin/env python3
"""HTTP(S) peer of the integration tests.

Usage: servidor_teste.py <records file> [<certificate> <key>]
Prints "<http port> <https port>" (0 without a certificate) on the first line
once both listen on 127.0.0.1. Each request is appended to the records file as
one JSON line (method, path, version, headers, body) before it is answered.
The reply depends only on the path.
"""
import json
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

RESPOSTAS = {
    "/ok": (200, '{"status":"OK","message":"Recebido"}'),
    "/produtos": (200, '{"status":"OK","message":"Recebido"}'),
    "/grupos": (200, '{"status":"OK","message":"Recebido"}'),
    "/familia": (200, '{"status":"OK","message":"Recebido"}'),
    "/mensagem": (200, '{"status":"OK","mensagem":"Recebido"}'),
    "/fora": (200, '{"resultado":"aceito"}'),
    "/erro": (200, '{"status":"ERRO","message":"Código recusado pelo destino"}'),
    "/proibido": (403, ""),
    "/falha": (500, "Falha interna do destino"),
    "/vazio": (500, ""),
    "/grande": (200, '{"status":"OK","message":"' + "x" * (2 * 1024 * 1024) + '"}'),
}

registros = sys.argv[1]
trava = threading.Lock()


class Atendente(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def atende(self):
        tamanho = int(self.headers.get("Content-Length") or 0)
        corpo = self.rfile.read(tamanho) if tamanho else b""
        registro = {
            "method": self.command,
            # As sent: http.server folds a leading "//" in self.path.
            "path": self.requestline.split(" ")[1],
            "version": self.request_version,
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "body": corpo.decode("utf-8", "replace"),
        }
        with trava, open(registros, "a", encoding="utf-8") as f:
            f.write(json.dumps(registro, ensure_ascii=False) + "\n")

        if self.path == "/silencio":
            time.sleep(30)
            return
        if self.path == "/lento":
            time.sleep(0.4)
            self.path = "/ok"
        if self.path == "/redireciona":
            porta = self.server.server_address[1]
            self.send_response(302)
            self.send_header("Location", f"http://localhost:{porta}/ok-redirecionado")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        status, texto = RESPOSTAS.get(self.path, (404, "Caminho desconhecido"))
        dados = texto.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(dados)))
        self.end_headers()
        self.wfile.write(dados)

    do_POST = do_PUT = do_DELETE = do_GET = atende


class Servidor(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # the tests refuse handshakes and hang up on purpose


def serve(servidor):
    threading.Thread(target=servidor.serve_forever, daemon=True).start()


http = Servidor(("127.0.0.1", 0), Atendente)
serve(http)
porta_https = 0
if len(sys.argv) > 3:
    https = Servidor(("127.0.0.1", 0), Atendente)
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.load_cert_chain(sys.argv[2], sys.argv[3])
    https.socket = contexto.wrap_socket(https.socket, server_side=True)
    porta_https = https.server_address[1]
    serve(https)

print(http.server_address[1], porta_https, flush=True)
# Ends with the test: stdin closes when the test process goes away.
sys.stdin.read()
