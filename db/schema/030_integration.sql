-- Integration endpoints, their resources and the log of every exchange.

CREATE SEQUENCE korva_mat.sq_integracao_api;
CREATE SEQUENCE korva_mat.sq_integracao_recurso;
CREATE SEQUENCE korva_mat.sq_integracao_log;

-- usuario/senha: basic-authentication credentials of the endpoint. How the
-- password is kept is decided with the integration client; the demo leaves both null.
CREATE TABLE korva_mat.integracao_api (
    id_integracao_api numeric      NOT NULL DEFAULT nextval('korva_mat.sq_integracao_api'),
    nome              varchar(100) NOT NULL,
    url               varchar(500),
    usuario           varchar(100),
    senha             varchar(200),
    CONSTRAINT pk_integracao_api PRIMARY KEY (id_integracao_api),
    CONSTRAINT uk_integracao_api_nome UNIQUE (nome)
);

CREATE TABLE korva_mat.integracao_recurso (
    id_integracao_recurso numeric      NOT NULL DEFAULT nextval('korva_mat.sq_integracao_recurso'),
    id_integracao_api     numeric      NOT NULL,
    nome_recurso          varchar(100) NOT NULL,
    stored_procedure      varchar(200),
    frequencia            numeric,
    id_job                numeric,
    ponteiro_integracao   timestamp(0),
    ultima_mensagem       varchar(4000),
    resolve_automatico    numeric(1) DEFAULT 0,
    CONSTRAINT pk_integracao_recurso PRIMARY KEY (id_integracao_recurso),
    CONSTRAINT fk_integracao_recurso_api FOREIGN KEY (id_integracao_api)
        REFERENCES korva_mat.integracao_api (id_integracao_api),
    CONSTRAINT uk_integracao_recurso UNIQUE (id_integracao_api, nome_recurso)
);

CREATE TABLE korva_mat.integracao_log (
    id_integracao_log     numeric NOT NULL DEFAULT nextval('korva_mat.sq_integracao_log'),
    id_integracao_recurso numeric NOT NULL,
    timestamp_log         timestamp(0),
    identificador         varchar(100),
    chave                 varchar(100),
    situacao              varchar(100),
    json_envio            text,
    json_retorno          text,
    mensagem_retorno      text,
    resolve_integracao    numeric(1) DEFAULT 0,
    id_resolve_integracao numeric,
    CONSTRAINT pk_integracao_log PRIMARY KEY (id_integracao_log),
    CONSTRAINT fk_integracao_log_recurso FOREIGN KEY (id_integracao_recurso)
        REFERENCES korva_mat.integracao_recurso (id_integracao_recurso)
);
-- The pending rows of one record are looked up before each new exchange.
CREATE INDEX ix_integracao_log_pendente
    ON korva_mat.integracao_log (id_integracao_recurso, chave, identificador)
    WHERE resolve_integracao = 1;
